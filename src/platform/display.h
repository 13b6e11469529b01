// display.h - the screen: video mode, vertical retrace, frame output.
//
// Usage:
//     setVideoMode(kVideoMode320x200x16);   // the window (or the capture) opens
//     for (;;) { compose(frame); waitRetrace(); presentFrame(frame.pixels); }
//     setVideoMode(kVideoModeText);          // the window closes
//
// Three implementations, chosen at link time: the live SDL2 window
// (vornitch_platform_live), the headless twin (vornitch_platform_headless,
// see headless.h) and the web page's canvas (vornitch_platform_web, see
// web_host.h). Each emulates a 320 x 200 display refreshing at 70.086 Hz.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

constexpr std::uint16_t kVideoMode320x200x16 = 0x10E;
constexpr std::uint16_t kVideoModeText = 3;

// 0x10E: 320 x 200, Pixel565. 3: text mode, the console. Display memory is
// cleared. If no display can be opened, one line on standard error says so
// and a quit is requested (see session.h).
void setVideoMode(std::uint16_t mode);

// Returns when the next vertical retrace of the emulated display begins;
// a retrace already under way does not count.
void waitRetrace();

// Copies the 128000-byte 320 x 200 frame to display memory through the
// 64 KB window, as two window positions.
void presentFrame(const Pixel565* frame);
