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
