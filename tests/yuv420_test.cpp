// The video's pixel conversion: BT.709 limited range, 4:2:0 from the mean
// of each 2 x 2 block.
#include "media/yuv420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "media/frame_scale.h"

namespace {

struct Yuv {
    double y, cb, cr;
};

// The rule in plain floating point, for one RGB colour.
Yuv rule(double r, double g, double b) {
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    const double luma = kr * r + kg * g + kb * b;
    return {16 + luma * 219 / 255, 128 + (b - luma) / (2 * (1 - kb)) * 224 / 255,
            128 + (r - luma) / (2 * (1 - kr)) * 224 / 255};
}

RgbImage solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
    return image;
}

// The published BT.709 limited-range values of the primaries, black, white
// and grey: the ends of each range exactly, and grey with no colour.
TEST(Yuv420, GivesTheStandardValuesOfThePrimariesAndGreys) {
    struct Case {
        std::uint8_t r, g, b;
        int y, cb, cr;
    };
    const Case cases[] = {{0, 0, 0, 16, 128, 128},        {255, 255, 255, 235, 128, 128},
                          {128, 128, 128, 126, 128, 128}, {1, 1, 1, 17, 128, 128},
                          {255, 0, 0, 63, 102, 240},      {0, 255, 0, 173, 42, 26},
                          {0, 0, 255, 32, 240, 118}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> planes;
        yuv420From(solid(4, 2, c.r, c.g, c.b), planes);
        ASSERT_EQ(12u, planes.size());
        for (int i = 0; i < 8; ++i) EXPECT_EQ(c.y, planes[std::size_t(i)]) << int(c.r);
        EXPECT_EQ(c.cb, planes[8]) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(c.cr, planes[10]) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Random pixels, and a frame scaled up (whose repeated rows and pixels
// the conversion reuses): every value the rule's nearest, with chroma from
// exactly the four pixels of its block.
TEST(Yuv420, EveryValueIsTheRulesRoundedWithChromaFromItsOwnBlock) {
    std::mt19937 rng(9);
    RgbImage random{10, 6, {}};
    for (int i = 0; i < 10 * 6 * 3; ++i) random.rgb.push_back(static_cast<std::uint8_t>(rng()));
    RgbImage small{8, 5, {}};
    for (int i = 0; i < 8 * 5 * 3; ++i)
        small.rgb.push_back(static_cast<std::uint8_t>(rng() % 3 * 100));
    for (const RgbImage& image : {random, scaleRgb(small, 32, 24, DisplayScaling::Sharp)}) {
        std::vector<std::uint8_t> planes;
        yuv420From(image, planes);
        const auto w = static_cast<std::size_t>(image.width);
        const auto h = static_cast<std::size_t>(image.height);
        ASSERT_EQ(w * h * 3 / 2, planes.size());
        auto at = [&](std::size_t x, std::size_t y, std::size_t c) {
            return double(image.rgb[(y * w + x) * 3 + c]);
        };
        // Rounding the fixed-point weights moves a value by well under 0.01.
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                ASSERT_NEAR(rule(at(x, y, 0), at(x, y, 1), at(x, y, 2)).y, planes[y * w + x], 0.51)
                    << x << "," << y;
        for (std::size_t y = 0; y < h; y += 2)
            for (std::size_t x = 0; x < w; x += 2) {
                double mean[3];
                for (std::size_t c = 0; c < 3; ++c)
                    mean[c] =
                        (at(x, y, c) + at(x + 1, y, c) + at(x, y + 1, c) + at(x + 1, y + 1, c)) / 4;
                const Yuv want = rule(mean[0], mean[1], mean[2]);
                const std::size_t i = (y / 2) * (w / 2) + x / 2;
                ASSERT_NEAR(want.cb, planes[w * h + i], 0.51) << x << "," << y;
                ASSERT_NEAR(want.cr, planes[w * h * 5 / 4 + i], 0.51) << x << "," << y;
            }
    }
}

}  // namespace
