// windows_command_line.h - a Windows command line from an argument list.
// A Windows program gets one string and its C library splits it into
// arguments again; this quotes each argument so that the split gives back
// exactly the list. Plain text handling, so it is tested on every system.
#pragma once

#include <string>
#include <vector>

// `arg` as it must stand in a command line: as it is when it has no blank,
// tab, newline or quote and is not empty, else in quotes with backslashes
// doubled before a quote and before the closing quote.
std::string quoteWindowsArgument(const std::string& arg);

// The quoted arguments joined by single blanks.
std::string windowsCommandLine(const std::vector<std::string>& args);
