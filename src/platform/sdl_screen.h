// sdl_screen.h - the window and its drawing, on the host thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display_scaling.h"
#include "platform/live.h"

// Starts SDL's video and stops it again: whether a window could open. The
// main thread, before the host loop runs.
bool probeScreen(std::string& error);

// Starts SDL's video, opens the window (in fullscreen when `options` say so)
// and makes its renderer. False, with the reason in `error`, when there is
// no display.
bool openScreen(const DisplayOptions& options, std::string& error);
void closeScreen();
bool screenOpen();

// Draws `displayBytes` (320 x 200 Pixel565, taken as new when `fresh`) into
// the window with `scaling`, reads the result into `readBack` when that is
// given, and presents (waiting for the host's vertical sync).
void drawScreen(const std::uint8_t* displayBytes, bool fresh, DisplayScaling scaling,
                LiveWindowPicture* readBack);

void toggleFullscreen();

// The renderer lost its target textures (a device reset): draw them anew.
void screenTargetsLost();
