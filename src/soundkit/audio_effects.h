// audio_effects.h - what the kit does to the player's stereo output before
// it goes out: reverb, chorus, surround, side swap, amplification with
// clipping, and the conversion to the device's sample format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AudioEffectSettings {
    int rateHz = 44100;
    int amplifyPercent = 100;  // 0..800
    bool swapSides = false;    // negative panning
    int reverbPercent = 0;     // 0..100; 0 adds none
    int chorusPercent = 0;     // 0..100; 0 adds none
    bool surround = false;
};

struct CombFilter {
    std::vector<float> line;
    std::size_t at = 0;
    float feedback = 0.0f;
};

struct AudioEffectState {
    AudioEffectSettings settings;
    bool passThrough = true;  // nothing to do: the samples stay bit for bit
    CombFilter combs[4];
    CombFilter allpasses[2];
    std::vector<float> chorusLeft, chorusRight;  // delay lines
    std::vector<float> surroundLine;
    std::size_t chorusAt = 0;
    std::size_t surroundAt = 0;
    double chorusPhase = 0.0;
};

void prepareAudioEffects(AudioEffectState& state, const AudioEffectSettings& settings);

// Processes `frames` interleaved stereo 16-bit frames in place.
void applyAudioEffects(AudioEffectState& state, std::int16_t* stereo, std::size_t frames);

// Bytes per output frame for the device format.
std::size_t outputFrameBytes(bool stereo, bool sixteenBit);

// Converts stereo 16-bit frames to the device format: mono is the mean of
// the two sides; 8-bit is unsigned, the top byte offset by 128.
void convertForOutput(const std::int16_t* stereo, std::size_t frames, bool toStereo,
                      bool toSixteenBit, std::uint8_t* out);
