// live_start.h - what the live program does around the presentation: its
// command line, finding the data, the remembered settings, and the warning
// about flashing before the first flash.
//
// Usage (in main):
//     LiveRun run;
//     if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;  // --help, no data...
//     ... on the presentation's thread:
//     if (run.showCalmNotice) takeCalmNoticeAnswer(run, showCalmNotice(...));
//     const DemoOutcome outcome = runDemo(run.demo);
//     finishLiveRun(run, outcome);
//
// The warning: a start from a terminal shows the setup page, which has a
// line about it beside its calm row (with --nosound, one line on standard
// error says it instead). A start without one (a desktop launcher, a
// double-click) shows the notice (calm_notice.h) in the window before the
// run, until calm was chosen once. --calm or --exact on the command line
// decide without either.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "media/text_output.h"
#include "programs/shell/program_options.h"
#include "sequence/calm_notice.h"
#include "sequence/demo.h"

struct LiveRun {
    ProgramOptions options;
    DemoRun demo;              // the presentation's run, its data folder found
    std::string settingsPath;  // the remembered sound settings; empty: none kept
    TextOutput log;            // --log, written by demo.onFrame
    bool logFailed = false;
    int exitStatus = 0;  // when prepareLiveRun says not to run
    // The notice before the run: on a start without a terminal while calm
    // was never chosen, and how long it waits for an answer (the
    // environment's VORNITCH_NOTICE_WAIT_MS, read once here, shortens it
    // for tests).
    bool showCalmNotice = false;
    std::uint64_t noticeWaitMs = kCalmNoticeWaitMs;
};

// Reads the command line (naming stray arguments on standard error), answers
// --help and --version, finds the data folder, makes sure there is a display
// (before the sound setup page could show), opens the --log file, and fills
// run.demo: the data folder, the remembered sound settings and device (or
// the silent device with --nosound), calm (the command line's, else the
// remembered choice, else the exact run), the display options, the seed and
// the log's frame listener, the phases of a set length and the key of a
// run given on the command line; says whether the notice is due. False:
// the program ends with run.exitStatus (0 after --help or --version, 2 for
// a command line refused, 1 when no data or no display is found or the log
// cannot be made).
bool prepareLiveRun(int argc, const char* const* argv, LiveRun& run);

// The notice's answer (none: no answer came) into the run, and, when there
// was one, remembered with the settings so that the notice is not shown
// again.
void takeCalmNoticeAnswer(LiveRun& run, std::optional<bool> calm);

// Saves what the sound setup page was started with, if it was started,
// finishes the log, and prints the vornitch-capture command that captures
// the run that was shown (played_run.h), quoted for the platform's shell
// (run_description.h), on standard output, after the credits. Returns the
// exit status: 0, or 1 when the log could not be written whole.
int finishLiveRun(LiveRun& run, const DemoOutcome& outcome);
