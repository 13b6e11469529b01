// start_console.h - the console the program was started from, as its
// standard input and output, and how a program started without one tells
// why it ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A window program on Windows gets no console of its own: started from a
// console it takes that one for its setup page and credit lines; started from
// the desktop nothing changes. Elsewhere the terminal is already there and
// this does nothing.
void useStartingConsole();

// Writes `line` (one line, without its line end) to standard error. On
// Windows, for a program started without a console and without a standard
// error of its parent's (a double-click), it also shows the line in a
// message box, where it is seen. With VORNITCH_ERROR_BOX_FILE set, the line
// is added to that file instead of a box being shown (for tests).
void reportFatalError(const std::string& line);

// For a program started without a console and without a standard error of
// its parent's (a double-click on Windows), which goes on where no one sees
// what it writes there: the lines `gather` gives, if any, in one message box
// (with VORNITCH_ERROR_BOX_FILE set, added to that file instead), and the
// program goes on once it is closed. Anywhere else `gather` is not called.
void showUnseenProblems(const std::function<std::vector<std::string>()>& gather);

// For a console program: when the console it runs in is its own (Windows
// opened one for a double-click), the window waits for a key when the
// program ends, so that its last lines can be read, and the answer is true.
// Does nothing elsewhere (false).
bool holdOwnConsoleAtExit();

// What a console program started with no arguments in a console of its own
// (holdOwnConsoleAtExit's true) says after its usage: where to give it a
// command line.
std::string ownConsoleHint(const std::string& program);
