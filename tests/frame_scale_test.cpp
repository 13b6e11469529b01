// The CPU scaler of captured frames against the rule the window's graphics
// card follows: sample at each output pixel's centre; nearest takes the
// pixel under it, linear blends the four around it with the edges clamped,
// sharp first repeats each pixel the window's whole multiple of times.
#include "media/frame_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The rule in plain floating point: the source as `multiple` x `multiple`
// repeats of each pixel, sampled at the centre of output pixel (x, y).
double sampleRule(const RgbImage& source, int width, int height, int x, int y, int channel,
                  DisplayScaling scaling) {
    auto multipleFor = [&](int sourceSize, int outputSize) {
        if (scaling != DisplayScaling::Sharp) return 1;
        return (outputSize + sourceSize - 1) / sourceSize;
    };
    const int mx = multipleFor(source.width, width), my = multipleFor(source.height, height);
    const int vw = source.width * mx, vh = source.height * my;
    const double u = (x + 0.5) * vw / width, v = (y + 0.5) * vh / height;
    auto at = [&](long vx, long vy) {
        vx = std::min<long>(std::max<long>(vx, 0), vw - 1);
        vy = std::min<long>(std::max<long>(vy, 0), vh - 1);
        const std::size_t i =
            (static_cast<std::size_t>(vy / my) * static_cast<std::size_t>(source.width) +
             static_cast<std::size_t>(vx / mx)) *
                3 +
            static_cast<std::size_t>(channel);
        return static_cast<double>(source.rgb[i]);
    };
    if (scaling == DisplayScaling::Nearest)
        return at(static_cast<long>(std::floor(u)), static_cast<long>(std::floor(v)));
    const double fu = u - 0.5, fv = v - 0.5;
    const long x0 = static_cast<long>(std::floor(fu)), y0 = static_cast<long>(std::floor(fv));
    const double wx = fu - static_cast<double>(x0), wy = fv - static_cast<double>(y0);
    return (at(x0, y0) * (1 - wx) + at(x0 + 1, y0) * wx) * (1 - wy) +
           (at(x0, y0 + 1) * (1 - wx) + at(x0 + 1, y0 + 1) * wx) * wy;
}

RgbImage randomImage(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    RgbImage image{width, height, {}};
    image.rgb.resize(static_cast<std::size_t>(width * height * 3));
    for (auto& value : image.rgb) value = static_cast<std::uint8_t>(rng());
    return image;
}

struct ScaleCase {
    int sourceWidth, sourceHeight, width, height;
};

// Odd, unequal sizes each way, so that a width taken for a height, or x
// for y, shows; and down as well as up.
const ScaleCase kSizes[] = {
    {3, 2, 7, 5}, {2, 3, 5, 8}, {5, 3, 3, 2}, {7, 4, 20, 15}, {320, 200, 640, 480}};
const DisplayScaling kScalings[] = {DisplayScaling::Nearest, DisplayScaling::Smooth,
                                    DisplayScaling::Sharp};

TEST(FrameScale, EveryPixelIsTheRulesToWithinTheWeightsRounding) {
    for (const ScaleCase& c : kSizes) {
        const RgbImage source = randomImage(c.sourceWidth, c.sourceHeight, 11);
        for (DisplayScaling scaling : kScalings) {
            const RgbImage out = scaleRgb(source, c.width, c.height, scaling);
            ASSERT_EQ(c.width, out.width);
            ASSERT_EQ(c.height, out.height);
            ASSERT_EQ(static_cast<std::size_t>(c.width * c.height * 3), out.rgb.size());
            // Weights are kept to the nearest 1/256 each way, as a graphics
            // card keeps them, so a blend may be off the exact one by that.
            const double tolerance = scaling == DisplayScaling::Nearest ? 0 : 1.5;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    for (int ch = 0; ch < 3; ++ch) {
                        const double want =
                            sampleRule(source, c.width, c.height, x, y, ch, scaling);
                        const int got =
                            out.rgb[static_cast<std::size_t>((y * c.width + x) * 3 + ch)];
                        ASSERT_NEAR(want, got, tolerance)
                            << displayScalingName(scaling) << " " << c.sourceWidth << "x"
                            << c.sourceHeight << " to " << c.width << "x" << c.height << " at ("
                            << x << ", " << y << ") channel " << ch;
                    }
        }
    }
}

// The integer rule, pixel by pixel, from the taps: each axis's blend at
// 256 times its value, one rounding at the end. The scaler makes rows
// that sample alike once and copies them; this holds it to the rule's bits
// at the sizes the capture writes and at odd ones.
TEST(FrameScale, EveryPixelIsExactlyTheIntegerRuleOfItsTaps) {
    const ScaleCase sizes[] = {
        {320, 200, 1280, 960}, {320, 200, 2880, 2160}, {7, 4, 20, 15}, {5, 3, 3, 2}};
    for (const ScaleCase& c : sizes) {
        const RgbImage source = randomImage(c.sourceWidth, c.sourceHeight, 5);
        for (DisplayScaling scaling : kScalings) {
            const RgbImage out = scaleRgb(source, c.width, c.height, scaling);
            const std::vector<ScaleTap> columns = scaleTaps(c.sourceWidth, c.width, scaling);
            const std::vector<ScaleTap> rows = scaleTaps(c.sourceHeight, c.height, scaling);
            auto in = [&](int x, int y, int ch) {
                return static_cast<std::uint32_t>(
                    source.rgb[static_cast<std::size_t>((y * c.sourceWidth + x) * 3 + ch)]);
            };
            for (int y = 0; y < c.height; ++y) {
                const ScaleTap& r = rows[static_cast<std::size_t>(y)];
                for (int x = 0; x < c.width; ++x) {
                    const ScaleTap& k = columns[static_cast<std::size_t>(x)];
                    for (int ch = 0; ch < 3; ++ch) {
                        auto across = [&](int sy) {
                            return in(k.first, sy, ch) * std::uint32_t(256 - k.secondWeight) +
                                   in(k.second, sy, ch) * std::uint32_t(k.secondWeight);
                        };
                        const std::uint32_t want =
                            (across(r.first) * std::uint32_t(256 - r.secondWeight) +
                             across(r.second) * std::uint32_t(r.secondWeight) + 32768) >>
                            16;
                        const auto at = (static_cast<std::size_t>(y) * std::size_t(c.width) +
                                         static_cast<std::size_t>(x)) *
                                            3 +
                                        static_cast<std::size_t>(ch);
                        ASSERT_EQ(want, out.rgb[at])
                            << displayScalingName(scaling) << " to " << c.width << "x" << c.height
                            << " at (" << x << ", " << y << ") channel " << ch;
                    }
                }
            }
        }
    }
}

TEST(FrameScale, AFlatPictureStaysExactlyFlat) {
    RgbImage flat{5, 3, std::vector<std::uint8_t>(45, 0)};
    for (std::size_t i = 0; i < flat.rgb.size(); i += 3) {
        flat.rgb[i] = 255;
        flat.rgb[i + 1] = 1;
        flat.rgb[i + 2] = 128;
    }
    for (DisplayScaling scaling : kScalings) {
        const RgbImage out = scaleRgb(flat, 13, 11, scaling);
        for (std::size_t i = 0; i < out.rgb.size(); i += 3)
            ASSERT_EQ((std::vector<std::uint8_t>{255, 1, 128}),
                      (std::vector<std::uint8_t>(out.rgb.begin() + static_cast<long>(i),
                                                 out.rgb.begin() + static_cast<long>(i) + 3)))
                << displayScalingName(scaling) << " pixel " << i / 3;
    }
}

// What sharp scaling is for: on the window's 960 lines, every one of the
// 200 rows as tall as the next to within a line, with at most one blended
// line between two rows; nearest makes them 4 or 5 lines tall, and smooth
// blends nearly every line.
TEST(FrameScale, SharpRowsAreEvenWithOneBlendedLineBetween) {
    const std::vector<ScaleTap> rows = scaleTaps(200, 960, DisplayScaling::Sharp);
    ASSERT_EQ(960u, rows.size());
    std::vector<int> pureLines(200, 0);
    int blendedRun = 0;
    for (const ScaleTap& t : rows) {
        const bool blended = t.secondWeight != 0;
        if (blended) {
            EXPECT_EQ(t.first + 1, t.second) << "a blend is of two neighbouring rows";
            ++blendedRun;
            EXPECT_LE(blendedRun, 1);
        } else {
            blendedRun = 0;
            ++pureLines[static_cast<std::size_t>(t.first)];
        }
    }
    const auto [least, most] = std::minmax_element(pureLines.begin(), pureLines.end());
    EXPECT_GE(*least, 3);
    EXPECT_LE(*most - *least, 1);

    // At a whole multiple, sharp is nearest: no blends at all.
    for (const ScaleTap& t : scaleTaps(320, 1280, DisplayScaling::Sharp))
        EXPECT_EQ(0, t.secondWeight);
}

}  // namespace

// The window drawn on the CPU takes the same picture as 32-bit words in rows
// of its texture's pitch: the same red, green and blue, alpha full, and the
// bytes past each row's pixels left alone.
TEST(FrameScale, WordsInRowsOfAnyPitchHoldTheSameColours) {
    const ScaleCase sizes[] = {{320, 200, 1280, 960}, {320, 200, 933, 700}, {7, 4, 20, 15}};
    for (const ScaleCase& c : sizes) {
        const RgbImage source = randomImage(c.sourceWidth, c.sourceHeight, 3);
        for (DisplayScaling scaling : kScalings) {
            const RgbImage want = scaleRgb(source, c.width, c.height, scaling);
            const std::size_t pitch = static_cast<std::size_t>(c.width) * 4 + 12;
            std::vector<std::uint8_t> bytes(pitch * static_cast<std::size_t>(c.height), 0xAB);
            ScaleScratch scratch;
            scalePixels(
                source.rgb.data(), c.sourceWidth, c.sourceHeight,
                scaleTaps(c.sourceWidth, c.width, scaling),
                scaleTaps(c.sourceHeight, c.height, scaling),
                ScaledPixels{bytes.data(), c.width, c.height, pitch, ScaledLayout::Argb8888},
                scratch);
            for (int y = 0; y < c.height; ++y) {
                const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * pitch;
                for (int x = 0; x < c.width; ++x) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
                    const std::uint8_t* rgb =
                        &want.rgb[(static_cast<std::size_t>(y) * std::size_t(c.width) +
                                   static_cast<std::size_t>(x)) *
                                  3];
                    ASSERT_EQ(0xFF000000u | std::uint32_t{rgb[0]} << 16 |
                                  std::uint32_t{rgb[1]} << 8 | rgb[2],
                              word)
                        << displayScalingName(scaling) << " to " << c.width << "x" << c.height
                        << " at (" << x << ", " << y << ")";
                }
                for (std::size_t i = static_cast<std::size_t>(c.width) * 4; i < pitch; ++i)
                    ASSERT_EQ(0xAB, row[i]) << "past row " << y;
            }
        }
    }
}
