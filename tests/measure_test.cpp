// The measurements behind the default data's figures: flashes in a series
// and in areas of the screen, and integrated loudness.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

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

TEST(Flashes, PairsOfOpposingChangesOfATenthPerSecond) {
    const struct {
        const char* what;
        std::vector<double> series;
        int flashesPerSecond;
    } cases[] = {
        {"every frame between 0 and 0.3", pulses(140, 2, 1, 0.0, 0.3), 35},
        {"changes of 0.09 are not transitions", pulses(140, 2, 1, 0.0, 0.09), 0},
        {"between two bright states", pulses(140, 2, 1, 0.85, 1.0), 0},
        {"a one-frame pulse twice a second", pulses(140, 35, 1, 0.0, 0.5), 2},
        {"three pulses a second, the most allowed", pulses(210, 23, 2, 0.05, 0.4), 3},
        {"a slow swell: small steps that add up", swell(240, 30, 0.0, 0.5), 1},
        {"steady", std::vector<double>(140, 0.6), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.flashesPerSecond,
                  worstFlashSecond(flashTransitions(c.series), kFramesPerSecond).flashesPerSecond)
            << c.what;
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
