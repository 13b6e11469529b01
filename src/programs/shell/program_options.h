// program_options.h - the command lines of vornitch, vornitch-capture and the
// page's two programs, from one table of options: each option's name, the
// value it takes, its reader, its help text and the programs that take it.
// The run's own options (--seed, --intro-frames, --main-frames, --key-at,
// --calm, --exact, --sound, --data) mean the same in every program. --help
// and the man pages' option lists are made from the same table.
//
// Usage:
//     ProgramOptions options;
//     std::string error;
//     switch (parseProgramOptions(Program::Capture, argc, argv, options, error)) {
//         case OptionsParse::Help: std::fputs(programUsage(Program::Capture).c_str(), stdout); ...
//         case OptionsParse::Error: ... error ... exit status 2
//         ...
//     }
//
// Refused, each on one line: an option a program does not take (the window
// names and ignores an argument it does not know at all), an option
// given twice, two that exclude each other (--calm --exact), a value missing
// or bad, a value that is another option (--data --seed 3), and an option
// that changes nothing (--every without --out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/video_rate.h"
#include "platform/display_scaling.h"
#include "programs/shell/run_description.h"

enum class Program {
    Live,         // vornitch
    Capture,      // vornitch-capture
    Page,         // the page's presentation
    PageCapture,  // the page's capture (its video job)
};

struct ProgramOptions {
    RunDescription run;
    bool help = false;
    bool version = false;
    // Arguments the window does not know: named on standard error, then
    // ignored (every other program refuses them).
    std::vector<std::string> ignored;
    // The window's.
    bool fullscreen = false;  // --fullscreen (--window: false)
    bool noSound = false;     // --nosound
    bool scalingGiven = false;
    DisplayScaling scaling = DisplayScaling::Sharp;  // --scaling
    std::string logFile;                             // --log; "-": standard output
    // The capture's.
    std::string outDir;       // --out: PNG frames and audio.wav
    std::uint64_t every = 1;  // --every: write every K-th frame
    bool force = false;       // --force: --out's frames of another run removed first
    std::string videoFile;    // --video
    bool lossless = false;    // --lossless: every pixel and sample of the video kept
    // --scale N: frames at the window's 4:3 shape, N * 320 x N * 240; 0:
    // PNG frames as they are (320 x 200), the video at 4.
    int scale = 0;
    bool rateGiven = false;
    FrameRate videoRate = kDisplayRate;  // --fps
    // The page's.
    std::string runQuery;      // --run QUERY: the page's address, read into `run`
    bool videoToPage = false;  // --video-to-page
};

constexpr int kMaxScale = 9;  // 2880 x 2160

enum class OptionsParse { Run, Help, Version, Error };

// The keys of the page's address that are the page's own, not the run's
// (--run passes them over).
extern const std::vector<std::string> kPageOwnKeys;

// Reads argv[1..argc-1] into `options`. Error: `error` is one line, without
// the program's name.
OptionsParse parseProgramOptions(Program program, int argc, const char* const* argv,
                                 ProgramOptions& options, std::string& error);

// The program's --help text: its usage, a line on what it does, its options
// from the table, then what the program says of itself after them.
std::string programUsage(Program program);

// The program's options, in the table's order.
std::vector<std::string> programOptionNames(Program program);

// A man page's entry for an option (roff: ".TP", the option in bold and its
// value in italics), then its help as a sentence unless `withHelp` is false
// (the page says more of it itself). "" for an option the table does not have.
std::string manPageOption(const std::string& name, bool withHelp);
