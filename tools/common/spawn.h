// spawn.h - running another program with an argument list (never through a
// shell, so file names are passed as they are), optionally feeding its
// standard input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SpawnedProcess {
    int pid = -1;
    int stdinFd = -1;  // -1 when not fed
};

// Whether `program` is found: on PATH, and on Windows (as PROGRAM.exe) also
// beside our own executable, where a user of the unpacked release puts it.
bool programFound(const std::string& program);

// Where to put `program` for programFound to find it, for a message that
// follows "... not found: " ("install it (Debian package ffmpeg)").
std::string whereToPutProgram(const std::string& program);

// Starts `args[0]`, found as programFound finds it, with `args`, in a process group of its own
// (so a Ctrl+C meant for us does not reach it); with `feedStdin`, a pipe to
// its standard input is opened. pid -1 on failure.
SpawnedProcess spawnProgram(const std::vector<std::string>& args, bool feedStdin);

// Writes all `size` bytes to its standard input; false when it stopped
// taking them.
bool feedProgram(SpawnedProcess& process, const void* bytes, std::size_t size);

// Closes its input (if fed) and waits; returns its exit status, or -1.
int finishProgram(SpawnedProcess& process);
