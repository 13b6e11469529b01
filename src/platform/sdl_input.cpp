// Keyboard status and the pause on the live platform.
#include <chrono>

#include "platform/keyboard.h"
#include "platform/sdl_wait.h"
#include "platform/timing.h"

int keyPressed() {
    livePumpEvents();
    return liveKeySeen() ? 1 : 0;
}

void delayMs(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    liveWaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

std::uint64_t elapsedMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
}
