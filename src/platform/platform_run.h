// platform_run.h - what a run hands its platform as it begins. Each platform
// implements beginPlatformRun (chosen at link time): the live window keeps
// the display options, the present listener (its time the steady clock's
// since the run began) and the screenshot key's, restarts the display's
// time and forgets the keys pressed so far (a notice's answer, say), the
// headless platform resets its virtual clock, display memory and keys and
// keeps the two listeners, the web page keeps nothing; each forgets a quit
// that an earlier run settled (session.h). The presentation calls it first
// thing in every run. Each platform's file says at its top which parts it
// implements (sdl_display.cpp, headless_platform.cpp, web_display.cpp).
//
// Usage (inside runDemo):
//     PlatformRun platform;
//     platform.display = run.display;
//     platform.onPresent = [](const PresentedFrame& f) { ... };
//     beginPlatformRun(platform);
#pragma once

#include <cstdint>
#include <functional>

#include "platform/display_scaling.h"

struct PresentedFrame {
    const std::uint8_t* displayBytes = nullptr;  // 128000 bytes of display memory
    std::uint64_t timeUnits = 0;                 // virtual time of the present
    std::uint64_t index = 0;                     // 0 for the first presented frame
};

struct PlatformRun {
    DisplayOptions display;
    // Each presented frame (headless and live), and, headless only, every
    // move of the virtual clock with the span it moved over.
    std::function<void(const PresentedFrame&)> onPresent;
    std::function<void(std::uint64_t fromUnits, std::uint64_t toUnits)> onClock;
    // Live only: F12 in the window (the screenshot key, no key for the
    // presentation). Called on the window's thread with the frame on screen,
    // 128000 bytes of display memory valid during the call; it must not wait.
    std::function<void(const std::uint8_t* displayBytes)> onScreenshotKey;
};

void beginPlatformRun(const PlatformRun& run);
