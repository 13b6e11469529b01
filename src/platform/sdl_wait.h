// sdl_wait.h - waiting on the live platform's main thread while the window
// stays responsive. Shared by the display and the pause; no SDL types here.
#pragma once

#include <chrono>

// Handles pending window and keyboard events.
void livePumpEvents();

// Sleeps in short steps until `deadline`, handling events between them;
// returns early when a quit is requested.
void liveWaitUntil(std::chrono::steady_clock::time_point deadline);

// Whether a key press (not a window-control key) has been seen.
bool liveKeySeen();
