// console.h - text for a person on standard output and standard error, and
// the system's own lines.
#pragma once

#include <cstdio>
#include <string>

#if defined(__MINGW32__)
#define VORNITCH_PRINTF_FORMAT(at, from) __attribute__((format(gnu_printf, at, from)))
#elif defined(__GNUC__)
#define VORNITCH_PRINTF_FORMAT(at, from) __attribute__((format(printf, at, from)))
#else
#define VORNITCH_PRINTF_FORMAT(at, from)
#endif

// Writes the UTF-8 `text` to `stream` (standard output or standard error)
// for a person to read. On Windows, where the stream is a console, it goes
// as wide text, so that every letter of a name shows whatever the console's
// code page (which is left as it is); to a file or a pipe, and on every other
// system, as its UTF-8 bytes, each line end as the stream writes it.
void writeText(std::FILE* stream, const std::string& text);

// writeText of what std::fprintf(stream, format, ...) would write.
void printText(std::FILE* stream, const char* format, ...) VORNITCH_PRINTF_FORMAT(2, 3);

// A line one of our programs says, without its line end: its name, then
// `text` ("vornitch-capture: no gfx.pak in data; ..."). The name is the
// run's (DemoRun::programName) or the program's own (program_about.h).
std::string programLine(const std::string& programName, const std::string& text);

// Writes programLine(programName, text) and a line end to standard error.
void sayLine(const std::string& programName, const std::string& text);

// Writes `text` to standard output as printf does (the credits): on Windows
// each '\n' ends its line as "\r\n".
void consolePrint(const char* text);

// Writes `text` to standard output byte for byte, its line ends as they
// stand (the sound kit's lines, which carry their own "\r\n").
void consoleWrite(const char* text);

// Flushes standard output; called before the program ends.
void consoleFlush();

// Hands standard output over to the caller as a binary stream of its own
// (a log written to "-"), and points the program's standard output at
// standard error from then on, so that the system's lines and the credits
// do not mix into it. Null, and nothing changed, when that cannot be done.
std::FILE* takeStandardOutput();
