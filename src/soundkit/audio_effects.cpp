/*
 * Runs the player's 16-bit stereo through a chain of effects in floating point and then packs it
 * into the device's format. prepareAudioEffects must come first: it sizes the delay lines for the
 * rate and works out the wet levels that applyAudioEffects reads. The delay lines, their positions
 * and the chorus phase live in the state between calls, so a stream can be processed in blocks of
 * different sizes without a seam.
 */
#include "soundkit/audio_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// What a full effect adds to each side, of its wet signal.
constexpr float kFullReverbWet = 0.30f;
constexpr float kFullChorusWet = 0.50f;

// The XM format has no reverb or chorus commands: a song's own share is none.
constexpr float kSongShare = 0.0f;

// The extra sample keeps a line from being empty, whatever the rate: 40 ms at 44100 Hz gives 1764
// + 1 = 1765.
std::size_t samplesFor(double ms, int rateHz) {
    return static_cast<std::size_t>(ms * rateHz / 1000.0) + 1;
}

// Reads a delay line `delaySamples` back from `at`, between two samples.
float readDelayed(const std::vector<float>& line, std::size_t at, double delaySamples) {
    const std::size_t n = line.size();
    // With 1765 samples, at = 10 and a delay of 661.5, this is -651.5, which wraps to 1113.5: the
    // result is halfway between samples 1113 and 1114.
    double pos = static_cast<double>(at) - delaySamples;
    while (pos < 0) pos += static_cast<double>(n);
    const auto i = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    const float a = line[i % n];
    const float b = line[(i + 1) % n];
    return a + (b - a) * frac;
}

// The limits are tested before the conversion, because a value beyond 16 bits would not survive
// the cast.
std::int16_t clip(float v) {
    if (v > 32767.0f) return 32767;
    if (v < -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrintf(v));
}

}  // namespace

float effectShare(int settingPercent, float songShare) {
    // A setting outside the range counts as its nearest end. With a song share of 0.4, -50 gives
    // 0.2 and 50 gives 0.4 + 0.6 * 0.5 = 0.7.
    const float setting = static_cast<float>(std::clamp(settingPercent, -100, 100)) / 100.0f;
    if (setting < 0.0f) return songShare * (1.0f + setting);
    return songShare + (1.0f - songShare) * setting;
}

void prepareAudioEffects(AudioEffectState& state, const AudioEffectSettings& settings) {
    state.settings = settings;
    state.reverbWet = kFullReverbWet * effectShare(settings.reverbPercent, kSongShare);
    state.chorusWet = kFullChorusWet * effectShare(settings.chorusPercent, kSongShare);
    // Depends on the wet levels just computed: a reverb or chorus setting of 0 or below leaves
    // them at 0, so it doesn't prevent the pass-through.
    state.passThrough = settings.amplifyPercent == 100 && !settings.swapSides &&
                        state.reverbWet <= 0.0f && state.chorusWet <= 0.0f && !settings.surround;
    const int rate = settings.rateHz;
    prepareReverb(state.reverb, rate);
    // The chorus reads at most 15 + 5 = 20 ms back, well within 40 ms. Assigning zeros also drops
    // any sound left from an earlier use.
    state.chorusLeft.assign(samplesFor(40.0, rate), 0.0f);
    state.chorusRight.assign(samplesFor(40.0, rate), 0.0f);
    state.surroundLine.assign(samplesFor(18.0, rate), 0.0f);
    state.chorusAt = 0;
    state.surroundAt = 0;
    state.chorusPhase = 0.0;
}

void applyAudioEffects(AudioEffectState& state, std::int16_t* stereo, std::size_t frames) {
    if (state.passThrough) return;
    const AudioEffectSettings& s = state.settings;
    const float reverbWet = state.reverbWet;
    const float chorusWet = state.chorusWet;
    const float gain = static_cast<float>(s.amplifyPercent) / 100.0f;
    const double rate = s.rateHz;
    const double lfoStep = 2.0 * kPi * 0.6 / rate;  // 0.6 Hz sweep
    for (std::size_t f = 0; f < frames; ++f) {
        float left = stereo[2 * f];
        float right = stereo[2 * f + 1];
        if (reverbWet > 0.0f) {
            // The reverb works on copies, so the dry signal is kept and the wet one is added to it
            // at its own level.
            float wetLeft = left, wetRight = right;
            reverbFrame(state.reverb, wetLeft, wetRight);
            left += wetLeft * reverbWet;
            right += wetRight * reverbWet;
        }
        if (chorusWet > 0.0f) {
            // What is stored already carries the reverb but not the chorus's own output, so the
            // chorus doesn't feed back.
            state.chorusLeft[state.chorusAt] = left;
            state.chorusRight[state.chorusAt] = right;
            const double sweep = std::sin(state.chorusPhase);
            // A quarter turn from the sine, so the two sides are delayed differently. Each delay
            // moves between 10 and 20 ms, or 441 and 882 samples at 44100 Hz.
            const double sweepQuarter = std::cos(state.chorusPhase);
            const double base = 15.0 * rate / 1000.0;
            const double depth = 5.0 * rate / 1000.0;
            left += chorusWet * readDelayed(state.chorusLeft, state.chorusAt, base + depth * sweep);
            right += chorusWet *
                     readDelayed(state.chorusRight, state.chorusAt, base + depth * sweepQuarter);
            // One position serves both lines, which must therefore keep equal lengths.
            if (++state.chorusAt == state.chorusLeft.size()) state.chorusAt = 0;
            state.chorusPhase += lfoStep;
            if (state.chorusPhase > 2.0 * kPi) state.chorusPhase -= 2.0 * kPi;
        }
        if (s.surround) {
            // The side signal, delayed and fed back out of phase on the
            // two sides, pushes the stereo image wider than the speakers.
            const float delayed = state.surroundLine[state.surroundAt];
            // Written after the read from the same place, which makes the delay the whole length
            // of the line: 794 samples at 44100 Hz.
            state.surroundLine[state.surroundAt] = (left - right) * 0.5f;
            if (++state.surroundAt == state.surroundLine.size()) state.surroundAt = 0;
            left += 0.4f * delayed;
            right -= 0.4f * delayed;
        }
        if (s.swapSides) std::swap(left, right);
        // The gain comes last and the sums stay in float until here, so peaks inside the chain are
        // clipped once, after amplification.
        stereo[2 * f] = clip(left * gain);
        stereo[2 * f + 1] = clip(right * gain);
    }
}

std::size_t outputFrameBytes(bool stereo, bool sixteenBit) {
    return (stereo ? 2u : 1u) * (sixteenBit ? 2u : 1u);
}

// The caller provides room in `out` for `frames` times outputFrameBytes of the same format.
void convertForOutput(const std::int16_t* stereo, std::size_t frames, bool toStereo,
                      bool toSixteenBit, std::uint8_t* out) {
    if (toStereo && toSixteenBit) {
        std::memcpy(out, stereo, frames * 4);
        return;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        // Widened to int so that the sum of two full-scale sides cannot overflow. For 8 bits,
        // -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
        const int l = stereo[2 * f];
        const int r = stereo[2 * f + 1];
        if (toStereo) {
            *out++ = static_cast<std::uint8_t>((l >> 8) + 128);
            *out++ = static_cast<std::uint8_t>((r >> 8) + 128);
        } else {
            // Floor of the mean, so the result stays within 16 bits.
            const int mono = (l + r) >> 1;
            if (toSixteenBit) {
                const auto sample = static_cast<std::int16_t>(mono);
                std::memcpy(out, &sample, 2);  // native order, as the device takes it
                out += 2;
            } else {
                *out++ = static_cast<std::uint8_t>((mono >> 8) + 128);
            }
        }
    }
}
