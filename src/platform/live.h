// live.h - what the live (SDL2) platform offers beyond the shared services,
// for tests and benchmarks: a look at what the window shows, and a way onto
// the thread that owns it. Called from inside runOnHostThread's presentation.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct LiveWindowPicture {
    int width = 0;  // the window's drawable size in pixels
    int height = 0;
    std::vector<std::uint32_t> argb;  // width * height, 0xAARRGGBB, top row first
};

// Has the window draw the latest presented frame and reads back what it
// drew. False if there is no window.
bool liveReadWindow(LiveWindowPicture& picture);

// Whether the window's last picture was scaled on the CPU (sdl_cpu_scaling.h)
// rather than by its renderer.
bool liveScaledOnCpu();

// How many presented frames the window has put on the host screen so far.
std::uint64_t liveFramesShown();

// Runs `task` on the thread that owns the window, once it has handled the
// events queued so far, and waits for it. False (not run) when no host loop
// is running.
bool liveCallOnHostThread(const std::function<void()>& task);
