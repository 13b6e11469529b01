// capture_signals.h - how the capture tool takes Ctrl+C, SIGTERM and a
// closed pipe.
//
// SIGINT and SIGTERM request a quit (platform/session.h): the presentation
// goes from the next frame boundary straight to its shutdown, and the tool
// finishes every file it has before it exits with 128 + the signal's number.
// A second one ends the tool at once. SIGPIPE is ignored, so an encoder that
// ends early shows up as a failed write the tool reports.
#pragma once

void installCaptureSignals();

// The signal that stopped the capture; 0 when none came.
int captureStopSignal();
