// start_console.h - the console the program was started from, as its
// standard input and output.
#pragma once

// A window program on Windows gets no console of its own: started from a
// console it takes that one for its setup page and credit lines; started from
// the desktop nothing changes. Elsewhere the terminal is already there and
// this does nothing.
void useStartingConsole();
