// session.h - ending the presentation early: the window closed, Ctrl+C, or
// no display. Every wait returns promptly once a quit is requested, and the
// sequence then goes straight to its shutdown.
#pragma once

bool quitRequested();
void requestQuit();

// Ctrl+C (SIGINT), SIGTERM and SIGHUP (the terminal closed) request a quit
// instead of killing the program, so the shutdown still runs. A second one
// ends it at once. On
// Windows the console's control events do the same (Ctrl+C as SIGINT,
// Ctrl+Break as SIGBREAK, the console window closed as SIGTERM).
void installInterruptHandler();

// The signal whose quit request came first, for an exit status of 128 plus
// it; 0 when none came.
int interruptSignal();
// That signal as a person knows it ("SIGINT"; on Windows "Ctrl+C"); empty
// when none came.
const char* interruptSignalName();

// A write into a pipe whose reader has ended fails with an error instead of
// ending the program (an encoder that died, say).
void ignoreBrokenPipes();
