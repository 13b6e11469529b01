// The display in a web page: the emulated display memory, shown by the page
// on a canvas at the browser's own refresh, and an emulated 70.086 Hz
// retrace on the page's clock.
//
// The presentation runs on the page's main thread and returns to the
// browser in every wait (see web_host.h), so the page only ever sees display
// memory between two presents: each refresh of the browser shows the last
// completed frame, whatever the display's rate.
//
// Of a run's PlatformRun (platform_run.h) the web platform implements none
// of the parts: the page scales the canvas itself and has no fullscreen at
// start (display), the frames go to the canvas, not to listeners
// (onPresent), the clock is the page's (onClock), and screenshots are the
// page's own (onScreenshotKey). beginPlatformRun only forgets a quit an
// earlier run settled.
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/platform_run.h"
#include "platform/session.h"
#include "platform/web_clock.h"
#include "platform/web_host.h"

namespace {

DisplayMemory display;

}  // namespace

void beginPlatformRun(const PlatformRun& /*run*/) {
    forgetSettledQuit();
}

void setVideoMode(std::uint16_t mode) {
    clearDisplayMemory(display);
    if (mode == kVideoMode320x200x16) restartWebRetraceClock();
    vornitch_web_set_mode(mode);
    vornitch_web_present(display.bytes);
}

void waitRetrace() {
    webWaitUntilMs(webNextRetraceMs());
}

void presentFrame(const Pixel565* frame) {
    copyFrameBanked(display, frame);
    vornitch_web_present(display.bytes);
}
