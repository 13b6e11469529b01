/*
 * Computes the song's sounds from formulas, as 16-bit sample points. The drums run point by point
 * over a fixed length, shaping a sine or noise with exponential decays, while the looped
 * instruments hand a list of harmonic amplitudes to additiveCycle. Both kinds end in toSample,
 * whose clamp lets the drum formulas overshoot 1.0. The calls share no state, so their order does
 * not matter.
 */
#include "assets/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Clamping before the cast keeps a finite input within 16 bits: 1.5 becomes 1.0, then 30000.
std::int16_t toSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 30000.0));
}

// Reproducible noise: the same sounds on every build.
struct Noise {
    std::uint32_t state = 0x1234567u;
    double next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random of such a generator; the 24 left, 0 to 16777215,
        // map to -1.0 up to just under 1.0.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// A cycle from the amplitudes of its first harmonics.
std::vector<std::int16_t> additiveCycle(const std::vector<double>& harmonics) {
    std::vector<double> wave(kCycleLength, 0.0);
    // Harmonic h + 1 makes a whole number of turns in the cycle, so the loop joins without a step.
    for (int i = 0; i < kCycleLength; ++i)
        for (std::size_t h = 0; h < harmonics.size(); ++h)
            wave[static_cast<std::size_t>(i)] +=
                harmonics[h] * std::sin(kTwoPi * static_cast<double>(h + 1) * i / kCycleLength);
    const double peak = std::max(
        1e-9, *std::max_element(wave.begin(), wave.end(),
                                [](double a, double b) { return std::abs(a) < std::abs(b); }));
    std::vector<std::int16_t> out;
    for (double v : wave) out.push_back(toSample(v / std::abs(peak) * 0.9));
    return out;
}

}  // namespace

std::vector<std::int16_t> synthKick() {
    const int length = static_cast<int>(kSampleRateAtC4 * 0.42);
    std::vector<std::int16_t> out;
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / kSampleRateAtC4;
        const double frequency = 46.0 + 120.0 * std::exp(-t * 28.0);
        // The pitch falls from 166 Hz towards 46 Hz, so the phase is summed step by step;
        // sin(kTwoPi * frequency * t) would bend the sweep.
        phase += kTwoPi * frequency / kSampleRateAtC4;
        const double body = std::sin(phase) * std::exp(-t * 7.5);
        const double click = std::exp(-t * 400.0) * 0.5;
        out.push_back(toSample(std::tanh((body + click) * 1.6)));
    }
    return out;
}

std::vector<std::int16_t> synthSnare() {
    const int length = static_cast<int>(kSampleRateAtC4 * 0.3);
    std::vector<std::int16_t> out;
    Noise noise;
    double low = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / kSampleRateAtC4;
        const double n = noise.next();
        low += (n - low) * 0.35;  // a gentle low-pass takes the hiss off the noise
        const double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 30.0) * 0.6;
        const double rattle = low * std::exp(-t * 14.0) * 0.9;
        out.push_back(toSample(tone + rattle));
    }
    return out;
}

std::vector<std::int16_t> synthHat() {
    const int length = static_cast<int>(kSampleRateAtC4 * 0.08);
    std::vector<std::int16_t> out;
    Noise noise;
    double previous = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / kSampleRateAtC4;
        const double n = noise.next();
        const double high = n - previous;  // a first difference keeps the top of the noise
        previous = n;
        // The difference of two noise values can near 2, and 2 * 0.55 is 1.1, so toSample may clip
        // the loudest points.
        out.push_back(toSample(high * 0.55 * std::exp(-t * 55.0)));
    }
    return out;
}

std::vector<std::int16_t> cycleBass() {
    std::vector<double> h;
    for (int k = 1; k <= 12; ++k) h.push_back(1.0 / k * std::exp(-k * 0.18));
    return additiveCycle(h);
}

std::vector<std::int16_t> cycleLead() {
    std::vector<double> h;
    // Odd harmonics at 1/k make a square wave; the weaker even ones (0.175 at k = 2) lean it
    // towards a sawtooth.
    for (int k = 1; k <= 10; ++k) h.push_back((k % 2 == 1 ? 1.0 : 0.35) / k);
    return additiveCycle(h);
}

std::vector<std::int16_t> cyclePad() {
    return additiveCycle({1.0, 0.3, 0.18, 0.08, 0.05});
}

// The zeros hold places, since position selects the harmonic: only 1, 3 and 7 sound.
std::vector<std::int16_t> cycleBell() {
    return additiveCycle({1.0, 0.0, 0.45, 0.0, 0.0, 0.0, 0.25});
}
