// sdl_host.h - what passes between the live platform's two threads.
//
// The host thread (the one inside runOnHostThread) owns SDL's video: the
// window, the renderer, events and presenting. The presentation's thread
// reaches the window only through this: whole frames (frame_handover.h),
// requests to open and close the window that it waits for, and the key and
// quit flags the host sets. No SDL types here.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/frame_handover.h"
#include "platform/platform_run.h"

// Has the host thread open the window; false, with the reason in `error`,
// when there is no display (or no host loop running).
bool openWindowOnHost(std::string& error);
void closeWindowOnHost();

// The presentation's frames for the window.
FrameHandover& hostFrames();

// Tells the host thread that a frame was handed over.
void wakeHost();

// Returns at `deadline`, or earlier once a quit is requested.
void waitUntilOrQuit(std::chrono::steady_clock::time_point deadline);

// The run's part for the window's thread: its display options (the window
// opens with them and draws its next frame with their scaling) and what F12
// calls there with the frame on screen (platform_run.h). Any thread, the
// host loop running or not.
void keepRunForWindow(const PlatformRun& run);

// Whether a key press (not a window control) has been seen, and the first
// one (as keyboard.h's firstKeyPressed gives it); both forgotten when a run
// begins.
bool hostKeySeen();
int hostFirstKey();
void forgetHostKeys();

// Whether the display was lost (and the loss already said on standard error).
bool hostDisplayLost();

// Whether the window is open (set by the host thread).
bool hostWindowOpen();

// How many fresh frames the host has put on the screen.
std::uint64_t hostFramesShown();

// Every function that makes an SDL video call starts with this: on any
// thread but the host's it names `what` on standard error and aborts.
void requireHostThread(const char* what);

// Ends the program once the window's display is lost, from the window's
// thread, where the loss was found (deep in a call of SDL's, which must not
// go on): the presentation shuts down as after a close, prints the credits
// and returns; then the process exits with its status. Never returns.
[[noreturn]] void endRunAfterLostDisplay();
