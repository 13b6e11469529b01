/*
 * Checks the conversion of 16-bit pixels from five bits a channel to six for green, and then the
 * life of a Surface. The conversion cases run in place on single values and on a short row, to pin
 * down both the bit layout and the byte count. The surface cases go from resetSurface through
 * createSurface and clearSurface to releaseSurface, with isEmpty telling whether all fields are
 * back at zero.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

bool isEmpty(const Surface& s) {
    return s.pixels == nullptr && s.byteSize == 0 && s.bitsPerPixel == 0 && s.width == 0 &&
           s.height == 0;
}

struct ConvertCase {
    std::uint16_t stored;
    std::uint16_t expected;
};

TEST(Convert555To565, MapsEachChannelAndDropsBit15) {
    // The last row worked through: 20 in each channel is 0x5000 + 0x0280 + 0x0014 before, and
    // 0xA000 + 0x0500 + 0x0014 after, with green now 40.
    const ConvertCase cases[] = {
        {0x7FFF, 0xFFDF},                    // white: green 31 becomes 62, not 63
        {0x8000, 0x0000},                    // the attribute bit alone carries nothing
        {0xFFFF, 0xFFDF}, {0x0421, 0x0841},  // one step in each channel
        {0x001F, 0x001F},                    // blue stays
        {0x03E0, 0x07C0},                    // green doubles
        {0x7C00, 0xF800},                    // red moves up
        {0x0000, 0x0000}, {0x5294, 0xA514},  // red 20, green 20, blue 20
    };
    for (const ConvertCase& c : cases) {
        std::uint16_t pixel = c.stored;
        convert555To565(&pixel, 2);
        EXPECT_EQ(c.expected, pixel) << std::hex << "stored " << c.stored;
    }
}

TEST(Convert555To565, ConvertsExactlyByteCountOverTwoPixels) {
    std::vector<std::uint16_t> pixels = {0x7C00, 0x7C00, 0x7C00};
    // The count is in bytes, so 0 converts nothing and 2 converts one pixel, leaving its
    // neighbours alone.
    convert555To565(pixels.data(), 0);
    EXPECT_EQ(0x7C00, pixels[0]);
    convert555To565(pixels.data(), 2);
    EXPECT_EQ(0xF800, pixels[0]);
    EXPECT_EQ(0x7C00, pixels[1]);
    EXPECT_EQ(0x7C00, pixels[2]);
}

TEST(SurfaceLifecycle, CreateStoresTheFieldsAsGiven) {
    Surface frame;
    resetSurface(frame);
    createSurface(frame, 128000, 16, 320, 200);
    EXPECT_NE(nullptr, frame.pixels);
    EXPECT_EQ(128000u, frame.byteSize);
    EXPECT_EQ(16, frame.bitsPerPixel);
    EXPECT_EQ(320, frame.width);
    EXPECT_EQ(200, frame.height);
    clearSurface(frame);
    // 128000 bytes are 64000 pixels, which is 320 x 200.
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(0, frame.pixels[i]) << "pixel " << i;
    releaseSurface(frame);
    EXPECT_TRUE(isEmpty(frame));
}

TEST(SurfaceLifecycle, ReleaseIsHarmlessOnEmptyAndReleasedSurfaces) {
    Surface s;
    resetSurface(s);
    releaseSurface(s);
    EXPECT_TRUE(isEmpty(s));
    createSurface(s, 10, 16, 5, 1);
    releaseSurface(s);
    releaseSurface(s);
    EXPECT_TRUE(isEmpty(s));
}

TEST(SurfaceLifecycle, ClearOnEmptySurfaceTouchesNothing) {
    Surface s;
    resetSurface(s);
    clearSurface(s);  // would crash on a null block if it wrote anything
    EXPECT_TRUE(isEmpty(s));
}

TEST(SurfaceLifecycle, ClearUsesByteSizeNotDimensions) {
    std::vector<std::uint16_t> memory(4, 0xFFFF);
    // The vector owns this memory, so the surface must not be passed to releaseSurface.
    Surface s{memory.data(), 4, 16, 2, 2};  // byteSize covers two of the four pixels
    clearSurface(s);
    EXPECT_EQ(0, memory[0]);
    EXPECT_EQ(0, memory[1]);
    EXPECT_EQ(0xFFFF, memory[2]);
    EXPECT_EQ(0xFFFF, memory[3]);
}

}  // namespace
