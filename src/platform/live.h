// live.h - what the live (SDL2) platform offers beyond the shared services:
// a look at what the window shows, for the tests.
#pragma once

#include <cstdint>
#include <vector>

struct LiveWindowPicture {
    int width = 0;  // the window's drawable size in pixels
    int height = 0;
    std::vector<std::uint32_t> argb;  // width * height, 0xAARRGGBB, top row first
};

// Waits (up to timeoutMs) for the window to draw the latest presented frame
// and reads back what it drew. False if there is no window or it timed out.
bool liveReadWindow(LiveWindowPicture& picture, int timeoutMs);

// How many frames the window has put on the host screen so far.
std::uint64_t liveFramesShown();
