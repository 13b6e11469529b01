// web_clock.h - the web platform's waits, shared by the display and the
// pause.
#pragma once

// Starts the emulated retraces from now (a mode switch does).
void restartWebRetraceClock();
// The page-clock time, in ms, of the first emulated retrace.
double webRetraceOriginMs();
// Returns to the browser until `deadlineMs` on the page's clock; at once
// when a quit has been requested.
void webWaitUntilMs(double deadlineMs);
