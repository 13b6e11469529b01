// Keyboard status and the pause on the live platform, on the presentation's
// side: the window's thread notes the keys (sdl_host.h).
//
// Of a run's PlatformRun (platform_run.h) nothing is implemented here: the
// keys a run begins without are forgotten by beginPlatformRun
// (sdl_display.cpp).
#include <chrono>

#include "platform/keyboard.h"
#include "platform/sdl_host.h"
#include "platform/sdl_platform.h"
#include "platform/timing.h"

int keyPressed() {
    return hostKeySeen() ? 1 : 0;
}

int firstKeyPressed() {
    return hostFirstKey();
}

void delayMs(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    waitUntilOrQuit(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

std::uint64_t elapsedMs() {
    const auto start = livePlatform().started;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
}
