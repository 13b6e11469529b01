// sdl_screen.h - the window and its drawing, on the host thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display_scaling.h"
#include "platform/live.h"

// The run's display options: the window opens with them and takes a new
// scaling from its next drawn frame on. Any thread.
void keepDisplayOptions(const DisplayOptions& options);

// Starts SDL's video and stops it again: whether a window could open. The
// main thread, before the host loop runs.
bool probeScreen(std::string& error);

// Starts SDL's video, opens the window and makes its renderer. False, with
// the reason in `error`, when there is no display.
bool openScreen(std::string& error);
void closeScreen();
bool screenOpen();

// Draws `displayBytes` (320 x 200 Pixel565, taken as new when `fresh`) into
// the window with the chosen scaling, reads the result into `readBack`
// when that is given, and presents (waiting for the host's vertical sync).
void drawScreen(const std::uint8_t* displayBytes, bool fresh, LiveWindowPicture* readBack);

void toggleFullscreen();

// The renderer lost its target textures (a device reset): draw them anew.
void screenTargetsLost();
