// headless.h - the headless platform, for tests and capture.
//
// Usage:
//     PlatformRun run;                // or, in a whole run, a DemoRun's hooks
//     run.onPresent = [](const PresentedFrame& f) { save(f.displayBytes, f.timeUnits); };
//     beginPlatformRun(run);          // clock at 0, no frames, no key, text mode
//     headlessPressKeyAtFrame(500);   // a key waits once 500 frames were presented
//     ...run the sequence; waitRetrace and delayMs advance the virtual clock...
//
// There is no window and no real waiting: a virtual clock at 70.086 Hz
// (retrace_clock.h) that waitRetrace moves to the next retrace and delayMs
// moves on by its milliseconds. Each presented frame goes to the run's
// onPresent, each move of the clock to its onClock.
#pragma once

#include <cstdint>

#include "platform/platform_run.h"

// A key press waits from the moment `frameCount` frames have been presented.
void headlessPressKeyAtFrame(std::uint64_t frameCount);
// A key press waits from now on.
void headlessPressKey();

std::uint64_t headlessNowUnits();
std::uint64_t headlessFramesPresented();
std::uint16_t headlessVideoMode();
// The emulated display memory, as the last present left it.
const std::uint8_t* headlessDisplayBytes();
