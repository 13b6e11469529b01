/*
 * Holds the opaque and additive blits, and the saturating sum beneath the additive one, to results
 * worked out separately. Placement cases list the visible overlap by hand, `expectedFrame` paints
 * it pixel by pixel, and the whole frame is compared, so a stray write fails as surely as a
 * missing one. The remaining tests check single pixels on either side of an edge. Frames are
 * filled with a known value before each draw, because the blits change them in place.
 */
#include "graphics/blitters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "reference_rules.h"
#include "test_support.h"

namespace {

// An image whose every pixel differs from its neighbours and whose value
// says where it came from, so a shifted, flipped or swapped copy shows.
struct TestImage {
    std::vector<std::uint16_t> pixels;
    // Built on the address of `pixels`, so the image must outlive its use, and a copy of it would
    // still refer to the first image's pixels.
    Surface surface{};
    TestImage(int w, int h) : pixels(static_cast<std::size_t>(w * h)) {
        for (int i = 0; i < w * h; ++i)
            pixels[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(0x0821 + i * 7);  // never black
        surface = Surface{pixels.data(), static_cast<std::uint32_t>(w * h * 2), 16, w, h};
    }
    // Column first, then row, with no range check.
    std::uint16_t at(int col, int row) const {
        return pixels[static_cast<std::size_t>(row * surface.width + col)];
    }
};

constexpr int kW = 320;
constexpr int kH = 200;
// Not zero, so that adding to it and overwriting it give different results.
constexpr std::uint16_t kBackground = 0x1042;  // red 2, green 2, blue 2

// Where the surface's pixels land: surface column srcCol + c, row srcRow + r
// goes to destination column dstCol + c, row dstRow + r, for c < cols, r < rows.
struct PlacementCase {
    const char* what;
    int w, h, x, y;
    // Written out for each case instead of computed, so the expected frame does not repeat the
    // clipping arithmetic under test.
    int srcCol, srcRow, dstCol, dstRow, cols, rows;  // cols 0: nothing drawn
};

// A 100 x 50 image at (-10, -5) loses 10 columns and 5 rows, which leaves 90 x 45 at the frame's
// corner. An image of exactly the frame's size ignores its position, but one that matches only in
// width is placed normally. At the 32-bit limits x + w no longer fits an int, and still nothing
// may be drawn.
const PlacementCase kPlacements[] = {
    {"full frame at (100, 30) lands at (0, 0)", 320, 200, 100, 30, 0, 0, 0, 0, 320, 200},
    {"full frame at (-50, 400) lands at (0, 0)", 320, 200, -50, 400, 0, 0, 0, 0, 320, 200},
    {"frame-wide but short is placed and clipped", 320, 100, 0, 150, 0, 0, 0, 150, 320, 50},
    {"clipped top-left", 100, 50, -10, -5, 10, 5, 0, 0, 90, 45},
    {"clipped bottom-right", 100, 50, 300, 190, 0, 0, 300, 190, 20, 10},
    {"larger than the frame", 400, 300, -10, -10, 10, 10, 0, 0, 320, 200},
    {"right of the frame", 37, 23, kW, 0, 0, 0, 0, 0, 0, 0},
    {"left of the frame", 37, 23, -37, 0, 0, 0, 0, 0, 0, 0},
    {"below the frame", 37, 23, 0, kH, 0, 0, 0, 0, 0, 0},
    {"above the frame", 37, 23, 0, -23, 0, 0, 0, 0, 0, 0},
    {"one column in at the right edge", 37, 23, kW - 1, 0, 0, 0, kW - 1, 0, 1, 23},
    {"one row in at the bottom edge", 37, 23, 5, kH - 1, 0, 0, 5, kH - 1, 37, 1},
    {"far beyond the right edge", 37, 23, 320 + 2050, 10, 0, 0, 0, 0, 0, 0},
    {"at the 32-bit limits", 37, 23, 2147483647, -2147483647 - 1, 0, 0, 0, 0, 0, 0},
    {"odd-sized, fully inside", 37, 23, 11, 13, 0, 0, 11, 13, 37, 23},
};

// With no columns or rows the loops do nothing and the plain background is what is expected.
std::vector<std::uint16_t> expectedFrame(const TestImage& image, const PlacementCase& c,
                                         bool additive) {
    std::vector<std::uint16_t> frame(kW * kH, kBackground);
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.cols; ++col) {
            std::uint16_t& d =
                frame[static_cast<std::size_t>((c.dstRow + r) * kW + c.dstCol + col)];
            const std::uint16_t s = image.at(c.srcCol + col, c.srcRow + r);
            d = additive ? ref::add565(d, s) : s;
        }
    return frame;
}

TEST(Blitters, PlaceAndClipExactlyTheOverlap) {
    for (const PlacementCase& c : kPlacements) {
        const TestImage image(c.w, c.h);
        for (bool additive : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (additive ? " (additive)" : " (opaque)"));
            // A new frame for each mode, or the additive draw would add to the opaque result.
            std::vector<std::uint16_t> frame(kW * kH, kBackground);
            if (additive)
                blitAdditive(image.surface, frame.data(), kW, kH, c.x, c.y);
            else
                blitOpaque(image.surface, frame.data(), kW, kH, c.x, c.y);
            EXPECT_TRUE(PixelsEqual(expectedFrame(image, c, additive), frame, kW));
        }
    }
}

// Source columns 3 to 9 land on 0 to 6, so column 7 is the first left untouched. On a black frame
// the sum is the source pixel itself.
TEST(Blitters, AdditiveReachesTheFirstRowAndColumn) {
    const TestImage image(10, 10);
    std::vector<std::uint16_t> frame(kW * kH, 0);
    blitAdditive(image.surface, frame.data(), kW, kH, -3, -3);
    EXPECT_EQ(image.at(3, 3), frame[0]);
    EXPECT_EQ(image.at(9, 3), frame[6]);
    EXPECT_EQ(0, frame[7]);
}

// The surface covers columns 5 to 34 and rows 5 to 24. Two opposite corners are checked, then the
// pixel just below and the one just right of the last corner.
TEST(Blitters, BlackSurfaceIsInvisibleAdditiveButBlacksOutOpaque) {
    std::vector<std::uint16_t> black(30 * 20, 0);
    const Surface surface{black.data(), 30 * 20 * 2, 16, 30, 20};
    std::vector<std::uint16_t> frame(kW * kH, kBackground);
    blitAdditive(surface, frame.data(), kW, kH, 5, 5);
    EXPECT_TRUE(PixelsEqual(std::vector<std::uint16_t>(kW * kH, kBackground), frame, kW));
    blitOpaque(surface, frame.data(), kW, kH, 5, 5);
    EXPECT_EQ(0, frame[5 * kW + 5]);
    EXPECT_EQ(0, frame[24 * kW + 34]);
    EXPECT_EQ(kBackground, frame[25 * kW + 34]);
    EXPECT_EQ(kBackground, frame[24 * kW + 35]);
}

TEST(Blitters, EmptySurfaceDrawsNothing) {
    Surface empty;
    resetSurface(empty);
    std::vector<std::uint16_t> frame(kW * kH, kBackground);
    blitOpaque(empty, frame.data(), kW, kH, 0, 0);
    blitAdditive(empty, frame.data(), kW, kH, 0, 0);
    EXPECT_TRUE(PixelsEqual(std::vector<std::uint16_t>(kW * kH, kBackground), frame, kW));
}

TEST(Blitters, ClippedPathsDrawOnlySixteenBitSurfaces) {
    TestImage image(8, 8);
    // Only the depth is changed. The 8 x 8 size differs from the frame's, so the draws do not take
    // the same-size shortcut.
    image.surface.bitsPerPixel = 8;
    std::vector<std::uint16_t> frame(kW * kH, kBackground);
    blitOpaque(image.surface, frame.data(), kW, kH, 1, 1);
    blitAdditive(image.surface, frame.data(), kW, kH, 1, 1);
    EXPECT_TRUE(PixelsEqual(std::vector<std::uint16_t>(kW * kH, kBackground), frame, kW));
}

TEST(Blitters, SameSizeAdditiveNeverWritesPastASmallDestination) {
    // The whole-destination shortcut adds exactly the destination's pixels.
    const TestImage image(7, 5);
    // Three spare elements behind the 35 pixels catch a write past the end. Position (40, 40)
    // would miss the destination completely if it were used, so pixel 34 also shows that it is
    // ignored.
    std::vector<std::uint16_t> dest(7 * 5 + 3, 0);
    blitAdditive(image.surface, dest.data(), 7, 5, 40, 40);
    EXPECT_EQ(image.at(6, 4), dest[34]);
    EXPECT_EQ(0, dest[35]);
}

struct SumCase {
    std::uint16_t p, q, expected;
};

// Each channel stops at its own maximum. 0x0500 twice is green 40 + 40 = 80, held at 63 to give
// 0x07E0; a plain addition would give 0x0A00, spilling into red.
TEST(SaturatingSum, ClampsEachChannelWithoutCarry) {
    const SumCase cases[] = {
        {0xF800, 0x07E0, 0xFFE0}, {0x0841, 0x0841, 0x1082}, {0xA000, 0xA000, 0xF800},
        {0x0500, 0x0500, 0x07E0}, {0xFFFF, 0x1234, 0xFFFF}, {0x001F, 0x0001, 0x001F},
        {0x07E0, 0x0020, 0x07E0}, {0x0000, 0xBEEF, 0xBEEF},
    };
    for (const SumCase& c : cases) {
        std::uint16_t d = c.p;
        // Source first, destination second; the sum replaces the destination.
        addPixel565(&c.q, &d);
        EXPECT_EQ(c.expected, d) << std::hex << c.p << " + " << c.q;
        // 64000 pixels are one 320 x 200 frame. Checking the first and last shows that the frame
        // version covers its full length and agrees with the single-pixel one.
        std::vector<std::uint16_t> frameA(64000, c.p), frameB(64000, c.q);
        addFrame565(frameB.data(), frameA.data());
        EXPECT_EQ(c.expected, frameA[0]);
        EXPECT_EQ(c.expected, frameA[63999]);
    }
}

}  // namespace
