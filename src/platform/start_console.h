// start_console.h - the console the program was started from, as its
// standard input and output, and how a program started without one tells
// why it ends.
#pragma once

#include <string>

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

// For a console program: when the console it runs in is its own (Windows
// opened one for a double-click), the window waits for a key when the
// program ends, so that its last lines can be read. Does nothing elsewhere.
void holdOwnConsoleAtExit();
