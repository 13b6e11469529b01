// mixer.h - the software mixer: renders the module tick by tick through
// libxmp, applies the output effects, converts to the device format and
// keeps the position timeline. No device here: the outputs pull from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "soundkit/audio_effects.h"
#include "soundkit/position_timeline.h"

struct MixerConfig {
    int rateHz = 44100;
    bool stereo = true;
    bool sixteenBit = true;
    int interpolation = 1;  // 0 none, 1 linear, 2 spline
    int separation = 100;   // stereo separation percent, 0..100
    AudioEffectSettings effects;
};

struct Mixer {
    void* player = nullptr;  // the libxmp context that holds the module
    MixerConfig config;
    AudioEffectState effects;
    std::vector<std::int16_t> pending;  // stereo frames rendered, not yet handed out
    std::size_t pendingStart = 0;       // in frames
    std::uint64_t framesRendered = 0;
    std::uint64_t framesHanded = 0;
    PositionTimeline timeline;
    std::uint16_t lastWord = 0;  // of the last tick rendered
    bool playerStopped = false;  // the player refused another tick
};

// Starts the player of `player` (a loaded libxmp context) at order 0, row 0
// with `config`. 0: started. kKitPlayerDidNotStart: the player refused.
int startMixer(Mixer& mixer, void* player, const MixerConfig& config);

// Hands out the next `frames` output frames in the device format.
void mixOutput(Mixer& mixer, std::uint8_t* out, std::size_t frames);

// Renders ticks until the frame at index `frame` has been rendered, so that
// its position is known; nothing is handed out.
void renderThrough(Mixer& mixer, std::uint64_t frame);

void stopMixer(Mixer& mixer);
