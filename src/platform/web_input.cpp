// Keyboard status, the pause and the elapsed time in a web page. The page tells of
// key presses through vornitch_web_key (fullscreen and start keys are the
// page's own and never come here).
//
// Of a run's PlatformRun (platform_run.h) nothing is implemented here (see
// web_display.cpp).
#include <emscripten.h>

#include "platform/keyboard.h"
#include "platform/session.h"
#include "platform/timing.h"
#include "platform/web_clock.h"
#include "platform/web_host.h"

namespace {

bool keySeen = false;
const double startMs = vornitch_web_now_ms();

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void vornitch_web_key() {
    keySeen = true;
}
EMSCRIPTEN_KEEPALIVE void vornitch_web_quit() {
    requestQuit();
}
}

int keyPressed() {
    return keySeen ? 1 : 0;
}

int firstKeyPressed() {
    return keySeen ? kOtherKey : 0;
}

void delayMs(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    webWaitUntilMs(vornitch_web_now_ms() + milliseconds);
}

std::uint64_t elapsedMs() {
    const double ms = vornitch_web_now_ms() - startMs;
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}
