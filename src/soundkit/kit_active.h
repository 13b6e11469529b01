// kit_active.h - what the kit is playing on, as chosen by detection or on
// the setup screen (for tests and diagnostics).
#pragma once

#include <string>

#include "soundkit/mixer.h"

struct KitActiveOutput {
    bool initialised = false;
    std::string deviceName;
    MixerConfig config;
    int bufferFrames = 0;  // the output's block, in frames
};

KitActiveOutput kitActiveOutput();
