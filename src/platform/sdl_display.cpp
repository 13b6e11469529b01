// The live display, on the presentation's side: the emulated display
// memory, the 70.086 Hz retrace on the steady clock, and whole frames handed
// to the window's thread (sdl_host.h). No SDL call is made here.
//
// Of a run's PlatformRun (platform_run.h) the live platform implements:
//   display          here handed to the window's thread (sdl_host.cpp keeps
//                    it, sdl_screen.cpp opens and draws with it);
//   onPresent        here, each presented frame, its time the steady
//                    clock's since the run began (or the window opened);
//   onScreenshotKey  handed on, called by F12 on the window's thread
//                    (sdl_host.cpp);
//   onClock          not at all: the clock is the steady one.
// beginPlatformRun also restarts the display's time, forgets the keys
// pressed so far (the notice's answer) and a quit an earlier run settled.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/host.h"
#include "platform/live.h"
#include "platform/platform_run.h"
#include "platform/program_about.h"
#include "platform/retrace_clock.h"
#include "platform/sdl_host.h"
#include "platform/sdl_platform.h"
#include "platform/session.h"
#include "platform/start_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window shows display memory as it is now, as one whole frame.
void handOverDisplay(const LivePresentation& p) {
    FrameHandover& frames = hostFrames();
    std::memcpy(beginFrame(frames), p.display.bytes, kDisplayBytes);
    handOverFrame(frames);
    wakeHost();
}

void reportNoDisplay(const std::string& why) {
    reportFatalError(programLine(kLiveProgramName, noDisplayLine(why)));
}

std::uint64_t unitsSinceOrigin(const LivePresentation& p) {
    const auto sinceOrigin =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - p.origin).count();
    return unitsFromNs(static_cast<std::uint64_t>(std::max<long long>(0, sinceOrigin)));
}

}  // namespace

void beginPlatformRun(const PlatformRun& run) {
    forgetSettledQuit();
    keepRunForWindow(run);
    LivePresentation& p = livePlatform().presentation;
    p.onPresent = run.onPresent;
    p.presented = 0;
    // A window already open (the notice before the run) starts the run's
    // time afresh, as opening it would.
    p.origin = Clock::now();
    forgetHostKeys();
}

void setVideoMode(std::uint16_t mode) {
    LivePresentation& p = livePlatform().presentation;
    clearDisplayMemory(p.display);
    if (mode != kVideoMode320x200x16) {
        if (hostWindowOpen()) closeWindowOnHost();
        return;
    }
    if (!hostWindowOpen()) {
        handOverDisplay(p);  // the new window starts from cleared memory
        std::string error;
        if (!openWindowOnHost(error)) {
            if (!hostDisplayLost()) reportNoDisplay(error);
            requestQuit();
            return;
        }
        p.origin = Clock::now();
    }
    handOverDisplay(p);
}

void waitRetrace() {
    const LivePresentation& p = livePlatform().presentation;
    const std::uint64_t now = unitsSinceOrigin(p);
    waitUntilOrQuit(p.origin + std::chrono::nanoseconds(nsFromUnits(nextRetrace(now))));
}

void presentFrame(const Pixel565* frame) {
    LivePresentation& p = livePlatform().presentation;
    copyFrameBanked(p.display, frame);
    if (hostWindowOpen()) handOverDisplay(p);
    if (p.onPresent) p.onPresent(PresentedFrame{p.display.bytes, unitsSinceOrigin(p), p.presented});
    ++p.presented;
}

std::uint64_t liveFramesShown() {
    return hostFramesShown();
}
