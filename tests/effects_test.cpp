/*
 * Pins the sine and cosine tables, the weighted blend of two frames and the wave displacement to
 * worked values. The tables come first because the wave takes its offsets from them: a table entry
 * times the amplitude, shifted right by 15. The wave tests fill the destination with a marker and
 * use a picture whose pixels hold their own index, so each result tells which source pixel was
 * read or that none was.
 */
#include "graphics/effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_support.h"

namespace {

constexpr int kFramePixels = 64000;

struct TrigRow {
    int degrees;
    std::int32_t sine, cosine;
};

TEST(TrigTables, MatchTheTruncatedFloatDegreeValues) {
    // Values are scaled by 32768 and cut toward zero, and the small float errors are part of what
    // is expected: the sine is 16383 at 30 degrees but 16384 at 150. Tables built with rounding
    // would not match.
    const TrigRow rows[] = {
        {0, 0, 32768},         {1, 571, 32763},    {3, 1714, 32723},     {30, 16383, 28377},
        {45, 23170, 23170},    {60, 28377, 16384}, {90, 32767, 0},       {120, 28377, -16383},
        {150, 16384, -28377},  {180, 0, -32767},   {181, -571, -32763},  {210, -16383, -28377},
        {240, -28377, -16384}, {270, -32767, 0},   {291, -30591, 11742}, {300, -28377, 16383},
        {330, -16384, 28377},  {359, -571, 32763},
    };
    for (const TrigRow& row : rows) {
        EXPECT_EQ(row.sine, trigTables().sine[row.degrees]) << "sin " << row.degrees;
        EXPECT_EQ(row.cosine, trigTables().cosine[row.degrees]) << "cos " << row.degrees;
    }
}

struct BlendCase {
    std::uint16_t a, b;
    int weightA, weightB;
    std::uint16_t expected;
};

TEST(BlendFrames, WeighsClampsAndTruncatesEachChannel) {
    // A weight of 128 is the whole channel. The two products are added before the shift by 7: with
    // 0x0841 at 64 and 64, red is (64 + 64) >> 7 = 1, while shifting each product first would give
    // 0. For 0x1234 at 80 and 0x5678 at 60, red is (2 * 80 + 10 * 60) >> 7 = 5, green 4420 >> 7 =
    // 34 and blue 3040 >> 7 = 23, which pack to 0x2C57.
    const BlendCase cases[] = {
        {0xFFFF, 0x0000, 64, 0, 0x7BEF},    {0x8410, 0x0000, 127, 0, 0x7BEF},
        {0x8410, 0x8410, 128, 128, 0xFFFF}, {0xF800, 0x07E0, 64, 64, 0x7BE0},
        {0x0841, 0x0841, 64, 64, 0x0841},   {0x1234, 0x5678, 80, 60, 0x2C57},
        {0xFFFF, 0xFFFF, 0, 0, 0x0000},     {0xFFFF, 0xFFFF, 95, 71, 0xFFFF},
    };
    for (const BlendCase& c : cases) {
        std::vector<std::uint16_t> a(kFramePixels, c.a), b(kFramePixels, c.b), out(kFramePixels);
        blendFrames(a.data(), b.data(), out.data(), c.weightA, c.weightB, 0);
        EXPECT_TRUE(PixelsEqual(std::vector<std::uint16_t>(kFramePixels, c.expected), out, 320))
            << std::hex << c.a << " @" << std::dec << c.weightA << ", " << std::hex << c.b << " @"
            << std::dec << c.weightB;
    }
}

TEST(BlendFrames, StartOffsetLeavesTheBytesBeforeItAlone) {
    std::vector<std::uint16_t> a(kFramePixels, 0xFFFF), out(kFramePixels, 0x1234);
    // The offset counts bytes, not pixels: 64004 / 2 makes 32002 the first pixel written.
    blendFrames(a.data(), a.data(), out.data(), 128, 0, 64004);
    EXPECT_EQ(0x1234, out[32001]);
    EXPECT_EQ(0xFFFF, out[32002]);
    EXPECT_EQ(0xFFFF, out[63999]);
    blendFrames(a.data(), a.data(), out.data(), 128, 0, 128000);  // past the end: nothing
    EXPECT_EQ(0x1234, out[0]);
}

// A 320 x 200 picture whose pixels each say where they came from.
std::vector<std::uint16_t> numberedPicture() {
    std::vector<std::uint16_t> picture(kFramePixels);
    // The indexes end at 63999, so no picture pixel equals the 0xFFFF that the wave tests use to
    // mark an untouched destination.
    for (int i = 0; i < kFramePixels; ++i)
        picture[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return picture;
}

TEST(BlitWave, AmplitudeZeroOrFortyCopiesTheSource) {
    std::vector<std::uint16_t> picture = numberedPicture();
    const Surface source{picture.data(), 128000, 16, 320, 200};
    for (int amplitude : {0, 40, -40}) {
        std::vector<std::uint16_t> dest(kFramePixels, 0xFFFF);
        blitWave(source, dest.data(), amplitude, 123);
        EXPECT_TRUE(PixelsEqual(picture, dest, 320)) << "amplitude " << amplitude;
    }
}

TEST(BlitWave, AmplitudeIsTakenModuloFortyWithItsSign) {
    std::vector<std::uint16_t> picture = numberedPicture();
    const Surface source{picture.data(), 128000, 16, 320, 200};
    // The remainder keeps the sign of the amplitude, as % does in C++: 48 becomes 8 and -45
    // becomes -5, not 35.
    const int pairs[][2] = {{48, 8}, {-45, -5}};
    for (const auto& pair : pairs) {
        std::vector<std::uint16_t> a(kFramePixels, 0xFFFF), b(kFramePixels, 0xFFFF);
        blitWave(source, a.data(), pair[0], 17);
        blitWave(source, b.data(), pair[1], 17);
        EXPECT_TRUE(PixelsEqual(b, a, 320)) << pair[0] << " vs " << pair[1];
    }
}

// dest pixel (row, col) reads source pixel (fromRow, fromCol), or keeps its
// old value when fromRow < 0.
struct WaveCase {
    int phase, amplitude, row, col, fromRow, fromCol;
};

TEST(BlitWave, DisplacesByTheTablesAndKeepsPixelsWithNoSource) {
    std::vector<std::uint16_t> picture = numberedPicture();
    const Surface source{picture.data(), 128000, 16, 320, 200};
    // In the notes, r is (phase + row + 1) % 360 and picks the sine for dx; k is 2 * r + 1 at
    // column 0 and picks the cosine for dy. In the first case r is 1 and k is 3, so dy is (32723 *
    // 8) >> 15 = 7 and row 0 reads row 7.
    const WaveCase cases[] = {
        {0, 8, 0, 0, 7, 0},                          // r 1: dx 0; k 3: dy 7
        {0, 8, 1, 0, 8, 0},                          // r 2, k 5
        {89, 8, 0, 0, -1, 0},                        // r 90: dx 7; k 181: dy -8, above the image
        {89, 8, 0, 5, -1, 0}, {359, 8, 0, 0, 7, 0},  // r 0: dx 0; k 1: cos 32763, dy 7
        {719, 8, 0, 0, 7, 0},                        // the same angle as 359
    };
    for (const WaveCase& c : cases) {
        std::vector<std::uint16_t> dest(kFramePixels, 0xFFFF);
        blitWave(source, dest.data(), c.amplitude, c.phase);
        const std::uint16_t got = dest[static_cast<std::size_t>(c.row * 320 + c.col)];
        const std::uint16_t want =
            c.fromRow < 0 ? 0xFFFF : picture[static_cast<std::size_t>(c.fromRow * 320 + c.fromCol)];
        EXPECT_EQ(want, got) << "phase " << c.phase << " row " << c.row << " col " << c.col;
    }
}

TEST(BlitWave, NegativeDisplacementRoundsTowardMinusInfinity) {
    // The test rests on this entry: -571 * 8 is -4568, which the shift turns into -1, whereas
    // dividing by 32768 would give 0 and leave column 0 with a source.
    EXPECT_EQ(-571, trigTables().sine[181]);
    // Phase 179: row 1 uses r 181, dx (-571 * 8) >> 15 = -1, so column 0
    // has no source and column 1 reads column 0.
    std::vector<std::uint16_t> picture = numberedPicture();
    const Surface source{picture.data(), 128000, 16, 320, 200};
    std::vector<std::uint16_t> dest(kFramePixels, 0xFFFF);
    blitWave(source, dest.data(), 8, 179);
    // For column 1 the angle is 364, which wraps to 4. The cosine there gives dy 7, so the pixel
    // comes from row 8, column 0.
    const int k = (2 * 181 + 1 + 1) % 360;
    const int dy = (trigTables().cosine[k] * 8) >> 15;
    EXPECT_EQ(0xFFFF, dest[320]);
    EXPECT_EQ(picture[static_cast<std::size_t>((1 + dy) * 320 + 0)], dest[321]);
}

TEST(BlitWave, IgnoresSourcesThatAreNotSixteenBit) {
    std::vector<std::uint16_t> picture = numberedPicture();
    const Surface source{picture.data(), 128000, 8, 320, 200};
    std::vector<std::uint16_t> dest(kFramePixels, 0xFFFF);
    // Amplitude 0 would copy a 16-bit source straight across, so a pixel that still holds the
    // marker shows that the call wrote nothing.
    blitWave(source, dest.data(), 0, 0);
    EXPECT_EQ(0xFFFF, dest[1000]);
}

}  // namespace
