// console.h - the system's own lines on standard output.
#pragma once

#include <cstdio>

// Writes `text` to standard output as it stands (no conversions).
void consolePrint(const char* text);

// Flushes standard output; called before the program ends.
void consoleFlush();

// Hands standard output over to the caller as a binary stream of its own
// (a log written to "-"), and points the program's standard output at
// standard error from then on, so that the system's lines and the credits
// do not mix into it. Null, and nothing changed, when that cannot be done.
std::FILE* takeStandardOutput();
