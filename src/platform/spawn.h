// spawn.h - running another program with an argument list (never through a
// shell, so file names are passed as they are), optionally feeding its
// standard input, and never waiting on it without a limit.
//
// Usage:
//     SpawnedProcess encoder = spawnProgram({"ffmpeg", ...}, true);
//     if (!feedProgram(encoder, bytes, n, 60000)) ...;   // ended, or took nothing for 60 s
//     const int status = finishProgram(encoder, 120000);
//     std::string text;
//     if (programOutput({"ffprobe", ...}, text, 10000)) ...;
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SpawnedProcess {
    int pid = -1;
    int stdinFd = -1;  // -1 when not fed
    // It was ended because it stopped taking its input or did not end in
    // time (feedProgram, finishProgram).
    bool stalled = false;
};

// Once a quit is requested (platform/session.h), a program taking nothing
// for this long counts as stalled whatever the limit given.
constexpr int kStallAfterQuitMs = 2000;

// Whether `program` is found: on PATH, and on Windows (as PROGRAM.exe) also
// beside our own executable, where a user of the unpacked release puts it.
bool programFound(const std::string& program);

// Where to put `program` for programFound to find it, for a message that
// follows "... not found: " ("install it (Debian package ffmpeg)").
std::string whereToPutProgram(const std::string& program);

// Starts `args[0]`, found as programFound finds it, with `args`, in a process group of its own
// (so a Ctrl+C meant for us does not reach it); with `feedStdin`, a pipe to
// its standard input is opened. pid -1 on failure. Where the system allows,
// it is ended with us if we are killed.
SpawnedProcess spawnProgram(const std::vector<std::string>& args, bool feedStdin);

// Writes all `size` bytes to its standard input; false when it stopped
// taking them, or took none for `stallLimitMs` (then it is ended, with its
// process group, and `stalled` is set).
bool feedProgram(SpawnedProcess& process, const void* bytes, std::size_t size, int stallLimitMs);

// Closes its input (if fed) and waits at most `limitMs` for it to end;
// returns its exit status, or -1 (it could not be waited for, a signal ended
// it, or it was ended after the limit: then `stalled` is set).
int finishProgram(SpawnedProcess& process, int limitMs);

// Ends it and its process group now (asked first, then forced) and waits for it.
void endProgram(SpawnedProcess& process);
// Ends it and its process group at once without waiting, from any thread:
// a write another thread is making to its input then fails.
// finishProgram still waits for it.
void killProgram(const SpawnedProcess& process);

// Runs `args` with its standard output read into `text`; true when it ended
// with status 0 within `limitMs`.
bool programOutput(const std::vector<std::string>& args, std::string& text, int limitMs);
