// output_names.h - the names a capture writes, compared before anything is
// made: with each other, with what --out holds and makes, and with the data
// files the run reads.
//
// Usage:
//     const std::string problem = outputNamesProblem(options, dataFolder);
//     if (!problem.empty()) fail(problem);   // nothing made yet
#pragma once

#include <string>

#include "programs/shell/program_options.h"

// What --out DIR holds besides the frames: the soundtrack, and while a
// capture runs there, its lock file.
inline constexpr const char* kSoundtrackName = "audio.wav";
inline constexpr const char* kOutLockName = ".vornitch-capture.lock";

// frame-NNNNNN.png (six digits or more): a frame of a capture.
bool isFrameName(const std::string& name);

// Why the outputs `options` asks for cannot all be written, on one line:
// --log and --video name one file, one of them is the folder of --out or a
// file the capture writes in it (the soundtrack, a frame, the lock file), or
// an output is one of the data files in `dataFolder`. Names are compared as
// the system would take them (folders and links to them resolved; on
// Windows in either case), data files by identity. Empty when none is.
std::string outputNamesProblem(const ProgramOptions& options, const std::string& dataFolder);

// Why `output` may not be written: it is (by identity, not by name) one of
// the data files in `dataFolder`. Empty when it is not.
std::string dataFileProblem(const std::string& output, const std::string& dataFolder);
