// session.h - ending the presentation early: the window closed, Ctrl+C, or
// no display. Every wait returns promptly once a quit is requested, and the
// sequence then goes straight to its shutdown.
#pragma once

bool quitRequested();
void requestQuit();

// Ctrl+C (SIGINT) and SIGTERM request a quit instead of killing the
// program, so the shutdown still runs. A second Ctrl+C ends it at once.
void installInterruptHandler();
