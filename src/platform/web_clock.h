// web_clock.h - the web platform's clock and waits, shared by the display
// and the pause: the page's clock (performance.now), in milliseconds.
#pragma once

// Starts the emulated 70.086 Hz retraces from now (a mode switch does).
void restartWebRetraceClock();

// When the next emulated retrace begins, strictly after now.
double webNextRetraceMs();

// Returns to the browser until `deadlineMs`; at once when a quit has been
// requested.
void webWaitUntilMs(double deadlineMs);
