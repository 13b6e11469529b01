// audio_effects.h - what the kit does to the player's stereo output before
// it goes out: reverb, chorus, surround, side swap, amplification with
// clipping, and the conversion to the device's sample format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "soundkit/reverb.h"

struct AudioEffectSettings {
    int rateHz = 44100;
    int amplifyPercent = 100;  // 0..800
    bool swapSides = false;    // negative panning
    int reverbPercent = 0;     // -100..100, see effectShare
    int chorusPercent = 0;     // -100..100, see effectShare
    bool surround = false;
};

// The share of an effect (reverb or chorus) at a setting of -100 to 100:
// 0 is normal, the song's own share; -100 suppresses the effect; 100 is
// full; in between the share moves linearly. An XM song asks for no
// reverb or chorus of its own, so for the kit's songs 0 and below add
// none and 1 to 100 add that much of the full effect.
float effectShare(int settingPercent, float songShare);

struct AudioEffectState {
    AudioEffectSettings settings;
    bool passThrough = true;  // nothing to do: the samples stay bit for bit
    float reverbWet = 0.0f;   // of the reverb's wet signal added to each side
    float chorusWet = 0.0f;
    Reverb reverb;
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
