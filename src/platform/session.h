// session.h - ending the presentation early: the window closed, Ctrl+C, or
// no display. Every wait returns promptly once a quit is requested, and the
// sequence then goes straight to its shutdown.
#pragma once

// Whether a quit was requested, by now or for a run that ended on it.
bool quitRequested();
// Any thread, and a signal handler.
void requestQuit();

// A quit ends the run under way, or, requested before a run (Ctrl+C as the
// program starts, the notice's window closed), the run that follows. The
// run that ended on it settles it (runDemo's end, runOnHostThread's): it
// still counts for what the process does after that run (an encoder fed
// its last frames gives up sooner, a second Ctrl+C ends the program at
// once), until another run begins (beginPlatformRun on every platform,
// runOnHostThread), which forgets a settled quit and so starts as the first
// did. A quit requested after the settling is a new one and counts for the
// next run.
void settleQuit();
void forgetSettledQuit();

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
