// live_start.h - what the live program does around the presentation: its
// command line, finding the data, and the remembered sound settings.
//
// Usage (in main):
//     LiveRun run;
//     if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;  // --help, no data...
//     int status = runDemo();
//     finishLiveRun(run);
#pragma once

#include <string>

#include "sequence/live_options.h"

struct LiveRun {
    LiveOptions options;
    std::string dataFolder;    // the folder the presentation reads from
    std::string settingsPath;  // the remembered sound settings; empty: none kept
    int exitStatus = 0;        // when prepareLiveRun says not to run
};

// Reads the command line (naming stray arguments on standard error), answers
// --help and --version, finds the data folder and makes it the current one,
// and gives music control its start settings (the remembered ones, or the
// silent device with --nosound). False: the program ends with
// run.exitStatus (0 after --help or --version, 1 when no data is found).
bool prepareLiveRun(int argc, const char* const* argv, LiveRun& run);

// Saves what the sound setup page was started with, if it was shown.
void finishLiveRun(const LiveRun& run);
