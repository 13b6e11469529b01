// live_options.h - the live program's command line.
//
//     vornitch [--fullscreen | --window] [--data DIR] [--nosound] [--setup]
//              [--scaling nearest|sharp|smooth] [--seed N] [--log FILE]
//              [--calm | --exact] [--help] [--version]
//
// An argument it does not know is named in `warnings` and otherwise ignored,
// so the program runs as it always did with stray arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_scaling.h"

struct LiveOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    bool noSound = false;
    bool setup = false;
    std::optional<bool> calm;  // --calm, --exact (the last one given); none: as remembered
    std::string dataDir;       // empty: look for the data (see data_folder.h)
    bool scalingGiven = false;
    DisplayScaling scaling = DisplayScaling::Sharp;  // when given
    std::optional<std::uint32_t> seed;               // --seed, else the time
    std::string logFile;                             // --log; "-": standard output
    std::vector<std::string> warnings;               // one line each, without the program's name
};

LiveOptions parseLiveOptions(int argc, const char* const* argv);

// The usage text, one line for each option.
const char* liveUsage();
