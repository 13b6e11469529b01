// text_output.h - a text file written as it comes, through the partial file
// (partial_file.h), or with "-" to standard output: the per-frame log of
// vornitch-capture and of vornitch. Nothing is written through a link or
// into a FIFO or device, nothing waits on one, and a file that cannot be
// written whole (a full disk) never takes its name.
//
// Usage:
//     TextOutput log;
//     if (!openTextOutput(log, "log.tsv", false, error)) fail(error);
//     if (!writeTextOutput(log, line, error)) ...;   // each line as it comes
//     if (!finishTextOutput(log, error)) fail(error);   // or discardTextOutput(log)
#pragma once

#include <cstdio>
#include <string>

#include "media/partial_file.h"

struct TextOutput {
    PartialFile out;  // out.file: where the text goes (standard output's stream for "-")
    bool standardOutput = false;
};

// Opens `path` ("-": standard output, which the program's own lines then
// leave for standard error). With `replace` false a file under the name is
// refused ("cannot write PATH: it already exists"). False with `error`.
bool openTextOutput(TextOutput& text, const std::string& path, bool replace, std::string& error);
// Appends `line`; false with `error` ("cannot write PATH: reason").
bool writeTextOutput(TextOutput& text, const std::string& line, std::string& error);
// Flushes the text, closes it and gives the file its name; false with
// `error` and, for a file, nothing left behind.
bool finishTextOutput(TextOutput& text, std::string& error);
// Closes and removes the file (what went to standard output is gone already).
void discardTextOutput(TextOutput& text);
// Whether it is open: neither finished nor discarded.
inline bool textOutputOpen(const TextOutput& text) {
    return text.out.file != nullptr;
}
// The name to say: the file's, or "standard output".
std::string textOutputName(const TextOutput& text);
