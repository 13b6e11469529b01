// live_start.h - what the live program does around the presentation: its
// command line, finding the data, and the remembered sound settings.
//
// Usage (in main):
//     LiveRun run;
//     if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;  // --help, no data...
//     const DemoOutcome outcome = runDemo(run.demo);
//     finishLiveRun(run, outcome);
#pragma once

#include <string>

#include "sequence/demo.h"
#include "sequence/live_options.h"

struct LiveRun {
    LiveOptions options;
    DemoRun demo;              // the presentation's run, its data folder found
    std::string settingsPath;  // the remembered sound settings; empty: none kept
    int exitStatus = 0;        // when prepareLiveRun says not to run
};

// Reads the command line (naming stray arguments on standard error), answers
// --help and --version, finds the data folder, and fills run.demo: the data
// folder, the remembered sound settings and device (or the silent device
// with --nosound), the display options. False: the program ends with
// run.exitStatus (0 after --help or --version, 1 when no data is found).
bool prepareLiveRun(int argc, const char* const* argv, LiveRun& run);

// Saves what the sound setup page was started with, if it was started.
void finishLiveRun(const LiveRun& run, const DemoOutcome& outcome);
