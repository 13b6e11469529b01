// The measurements behind the default data's figures: flashes in a series,
// in areas of the screen and in the fields of the accessibility guidelines,
// and integrated loudness.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "graphics/frame_geometry.h"
#include "measure/field_flashes.h"
#include "measure/flashes.h"
#include "measure/frame_measures.h"
#include "measure/loudness.h"

namespace {

constexpr int kFramesPerSecond = 70;

// `period` frames, `high` on the first `highFrames` of them and `low` on
// the rest, for `frames` frames.
std::vector<double> pulses(int frames, int period, int highFrames, double low, double high) {
    std::vector<double> v;
    for (int i = 0; i < frames; ++i) v.push_back(i % period < highFrames ? high : low);
    return v;
}

std::vector<double> swell(int frames, int halfPeriod, double low, double high) {
    std::vector<double> v;
    for (int i = 0; i < frames; ++i) {
        const int phase = i % (2 * halfPeriod);
        const double t = phase < halfPeriod ? phase : 2 * halfPeriod - phase;
        v.push_back(low + (high - low) * t / halfPeriod);
    }
    return v;
}

// Luminance swings by a tenth with the darker side below 0.8; the red of
// saturated red (0 to 320) by 20, at any level.
TEST(Flashes, PairsOfOpposingSwingsPerSecond) {
    const TransitionRule light = kLuminanceTransition, red = kRedTransition;
    const struct {
        const char* what;
        std::vector<double> series;
        TransitionRule rule;
        int flashesPerSecond;
    } cases[] = {
        {"every frame between 0 and 0.3", pulses(140, 2, 1, 0.0, 0.3), light, 35},
        {"changes of 0.09 are not transitions", pulses(140, 2, 1, 0.0, 0.09), light, 0},
        {"between two bright states", pulses(140, 2, 1, 0.85, 1.0), light, 0},
        {"a one-frame pulse twice a second", pulses(140, 35, 1, 0.0, 0.5), light, 2},
        {"three pulses a second, the most allowed", pulses(210, 23, 2, 0.05, 0.4), light, 3},
        {"a slow swell: small steps that add up", swell(240, 30, 0.0, 0.5), light, 1},
        {"steady", std::vector<double>(140, 0.6), light, 0},
        // A fall from 1.0 has swung far enough at 0.85, still too bright to
        // count; it counts once it goes on below 0.8.
        {"falls that end dark after a bright swing",
         [] {
             std::vector<double> v;
             for (int i = 0; i < 140; ++i) v.push_back(i % 6 < 2 ? 1.0 : i % 6 < 4 ? 0.85 : 0.5);
             return v;
         }(),
         light, 12},
        {"full red on and off every frame", pulses(140, 2, 1, 0.0, 320.0), red, 35},
        {"between two bright reds", pulses(140, 2, 1, 280.0, 310.0), red, 35},
        {"red swings of 19", pulses(140, 2, 1, 100.0, 119.0), red, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            c.flashesPerSecond,
            worstFlashSecond(flashTransitions(c.series, c.rule), kFramesPerSecond).flashesPerSecond)
            << c.what;
}

// Whole frames of known flashes through the field measure, frames 1/70.086 s
// apart: the worst second's general and red counts, and where.
TEST(FieldFlashes, CountsWhatAFieldOfAThirdOfThePictureSees) {
    struct Patch {
        int x, y, width, height;
    };
    using Rgb = std::array<std::uint8_t, 3>;
    const Patch whole{0, 0, 320, 200};
    const Rgb white{255, 255, 255}, black{0, 0, 0}, lightGrey{237, 237, 237};
    const Rgb darkRed{160, 0, 0}, dullRed{120, 60, 60};
    const double oneRefresh = 1000.0 / 70.086, twoRefreshes = 2 * oneRefresh;
    const struct {
        const char* what;
        Patch patch;
        Rgb on, off;
        int period;      // frames; on for the first half (rounded up)
        double frameMs;  // how long each frame is shown
        int general, red;
    } cases[] = {
        {"4 times a second", whole, white, black, 17, oneRefresh, 4, 0},
        {"3 times a second", whole, white, black, 23, oneRefresh, 3, 0},
        {"4 a second, held twice as long", whole, white, black, 17, twoRefreshes, 2, 0},
        {"a twentieth of the field", {150, 90, 20, 20}, white, black, 17, oneRefresh, 0, 0},
        {"a third of the field", {200, 120, 60, 40}, white, black, 17, oneRefresh, 4, 0},
        {"dark saturated red: red only", whole, darkRed, black, 17, oneRefresh, 0, 4},
        {"a dull red is not saturated", whole, dullRed, black, 17, oneRefresh, 0, 0},
        {"the darker side above 0.8", whole, white, lightGrey, 17, oneRefresh, 0, 0},
    };
    for (const auto& c : cases) {
        FieldFlashes flashes = makeFieldFlashes();
        RgbImage frame;
        frame.width = kFrameWidth;
        frame.height = kFrameHeight;
        for (int i = 0; i < 150; ++i) {
            frame.rgb.assign(static_cast<std::size_t>(kFramePixels) * 3, 0);
            const auto& colour = i % c.period < (c.period + 1) / 2 ? c.on : c.off;
            for (int y = c.patch.y; y < c.patch.y + c.patch.height; ++y)
                for (int x = c.patch.x; x < c.patch.x + c.patch.width; ++x)
                    for (std::size_t k = 0; k < 3; ++k)
                        frame.rgb[static_cast<std::size_t>(y * kFrameWidth + x) * 3 + k] =
                            colour[k];
            addShownFrame(flashes, frame, i * c.frameMs, i);
        }
        const FieldFlashFigure general = worstGeneralField(flashes);
        const FieldFlashFigure red = worstRedField(flashes);
        EXPECT_EQ(c.general, general.flashes) << c.what;
        EXPECT_EQ(c.red, red.flashes) << c.what;
        if (general.flashes > 0) {
            EXPECT_LT(general.fieldX, c.patch.x + c.patch.width) << c.what;
            EXPECT_GT(general.fieldX + kFieldWidth, c.patch.x) << c.what;
            EXPECT_LT(general.fieldY, c.patch.y + c.patch.height) << c.what;
            EXPECT_GT(general.fieldY + kFieldHeight, c.patch.y) << c.what;
            EXPECT_LT(general.lastFrame - general.firstFrame, 1000.0 / c.frameMs) << c.what;
        }
    }
}

// A 20 x 20 patch flickering between black and white: a flash for a small
// area, but under a quarter of a ten-degree field and too small to move its
// mean by a tenth.
TEST(Flashes, AnAreaCountsWhenEnoughOfItFlickers) {
    FlashAreas areas = makeFlashAreas();
    for (int frame = 0; frame < 140; ++frame) {
        std::vector<double> luminance(320 * 200, 0.0);
        if (frame % 2 == 0)
            for (int y = 100; y < 120; ++y)
                for (int x = 100; x < 120; ++x)
                    luminance[static_cast<std::size_t>(y * 320 + x)] = 1;
        addFrameToAreas(luminance, areas);
    }
    for (bool byPixels : {false, true}) {
        EXPECT_EQ(0, worstArea(areas, AreaKind::quarter, byPixels, kFramesPerSecond)
                         .figure.flashesPerSecond);
        EXPECT_EQ(
            0,
            worstArea(areas, AreaKind::field, byPixels, kFramesPerSecond).figure.flashesPerSecond);
    }
    const AreaFlashFigure small = worstArea(areas, AreaKind::small, false, kFramesPerSecond);
    EXPECT_EQ(35, small.figure.flashesPerSecond);
    EXPECT_LE(small.area->x, 100);
    EXPECT_GE(small.area->x + small.area->width, 120);
    EXPECT_EQ(35, worstArea(areas, AreaKind::small, true, kFramesPerSecond).figure.flashesPerSecond)
        << "400 of a 40 x 25 area's 1000 pixels flicker";
}

// A 1 kHz sine in both channels reads as its level in dBFS; in one channel,
// 3 dB less. Silence and parts 10 LU or more below the rest are gated out.
TEST(Loudness, SinesReadAsTheRecommendationSays) {
    auto sine = [](StereoSamples& s, double seconds, double left, double right) {
        const std::size_t n = static_cast<std::size_t>(seconds * s.rateHz);
        for (std::size_t i = 0; i < n; ++i) {
            const double v =
                std::sin(2 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / s.rateHz);
            s.left.push_back(static_cast<std::int16_t>(std::lround(v * left * 32767)));
            s.right.push_back(static_cast<std::int16_t>(std::lround(v * right * 32767)));
        }
    };
    const double minus20 = 0.1, minus40 = 0.01;
    const struct {
        const char* what;
        int rateHz;
        std::vector<std::array<double, 3>> parts;  // seconds, left, right
        double lufs;
    } cases[] = {
        {"-20 dBFS in both, 48 kHz", 48000, {{10, minus20, minus20}}, -20.0},
        {"-20 dBFS in both, 44.1 kHz", 44100, {{10, minus20, minus20}}, -20.0},
        {"-20 dBFS in the left only", 44100, {{10, minus20, 0}}, -23.0},
        {"half of it silent", 44100, {{5, minus20, minus20}, {5, 0, 0}}, -20.0},
        {"half of it 20 dB down", 44100, {{5, minus20, minus20}, {5, minus40, minus40}}, -20.0},
    };
    for (const auto& c : cases) {
        StereoSamples s;
        s.rateHz = c.rateHz;
        for (const auto& p : c.parts) sine(s, p[0], p[1], p[2]);
        EXPECT_NEAR(c.lufs, integratedLoudness(s), 0.15) << c.what;
    }
    StereoSamples silence;
    silence.rateHz = 44100;
    silence.left.assign(44100, 0);
    silence.right.assign(44100, 0);
    EXPECT_LE(integratedLoudness(silence), -70.0);
}

}  // namespace
