// The headless platform: display, retrace, keyboard and pause on a virtual
// clock, with no window and no real waiting.
//
// Of a run's PlatformRun (platform_run.h) it implements:
//   onPresent        each presented frame, at the virtual clock's time;
//   onClock          each move of the virtual clock, with the span moved;
//   display          not at all: there is no window to scale;
//   onScreenshotKey  not at all: there is no F12.
// beginPlatformRun also puts the clock, display memory, frames, key and
// video mode back as at the start, and forgets a quit an earlier run
// settled.
#include <functional>
#include <limits>

#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "platform/timing.h"

namespace {

struct HeadlessState {
    DisplayMemory display;
    std::uint64_t nowUnits = 0;
    std::uint64_t framesPresented = 0;
    std::uint64_t keyAtFrame = std::numeric_limits<std::uint64_t>::max();
    std::uint16_t mode = kVideoModeText;
    std::function<void(const PresentedFrame&)> sink;
    std::function<void(std::uint64_t, std::uint64_t)> clockListener;
};

HeadlessState& state() {
    static HeadlessState s;
    return s;
}

void advanceClockTo(std::uint64_t units) {
    HeadlessState& s = state();
    const std::uint64_t from = s.nowUnits;
    s.nowUnits = units;
    if (s.clockListener && units > from) s.clockListener(from, units);
}

}  // namespace

// A run starts from nothing that an earlier one left: the clock at 0, no
// frames, no key, text mode, and only this run's listeners.
void beginPlatformRun(const PlatformRun& run) {
    forgetSettledQuit();
    HeadlessState& s = state();
    clearDisplayMemory(s.display);
    s.display.windowPosition = 0;
    s.nowUnits = 0;
    s.framesPresented = 0;
    s.keyAtFrame = std::numeric_limits<std::uint64_t>::max();
    s.mode = kVideoModeText;
    s.sink = run.onPresent;
    s.clockListener = run.onClock;
}

void headlessPressKeyAtFrame(std::uint64_t frameCount) {
    state().keyAtFrame = frameCount;
}

void headlessPressKey() {
    state().keyAtFrame = 0;
}

std::uint64_t headlessNowUnits() {
    return state().nowUnits;
}

std::uint64_t headlessFramesPresented() {
    return state().framesPresented;
}

std::uint16_t headlessVideoMode() {
    return state().mode;
}

const std::uint8_t* headlessDisplayBytes() {
    return state().display.bytes;
}

void setVideoMode(std::uint16_t mode) {
    state().mode = mode;
    clearDisplayMemory(state().display);
}

void waitRetrace() {
    advanceClockTo(nextRetrace(state().nowUnits));
}

void presentFrame(const Pixel565* frame) {
    HeadlessState& s = state();
    copyFrameBanked(s.display, frame);
    if (s.sink) s.sink(PresentedFrame{s.display.bytes, s.nowUnits, s.framesPresented});
    ++s.framesPresented;
}

int keyPressed() {
    return state().framesPresented >= state().keyAtFrame ? 1 : 0;
}

int firstKeyPressed() {
    return keyPressed() != 0 ? kOtherKey : 0;
}

void delayMs(std::uint32_t milliseconds) {
    advanceClockTo(state().nowUnits + unitsFromMs(milliseconds));
}

std::uint64_t elapsedMs() {
    return state().nowUnits / kUnitsPerMs;
}

// No window, so no host to share the thread with.
bool hostDisplayAvailable(std::string&) {
    return true;
}

int runOnHostThread(const std::function<int()>& presentation) {
    forgetSettledQuit();
    const int status = presentation();
    settleQuit();
    return status;
}
