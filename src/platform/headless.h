// headless.h - controls of the headless platform, for tests and capture.
//
// Usage:
//     headlessReset();
//     headlessSetFrameSink([](const HeadlessFrame& f) { save(f.displayBytes, f.timeUnits); });
//     headlessPressKeyAtFrame(500);    // a key waits once 500 frames were presented
//     ...run the sequence; waitRetrace and delayMs advance the virtual clock...
//
// There is no window and no real waiting: a virtual clock at 70.086 Hz
// (retrace_clock.h) that waitRetrace moves to the next retrace and delayMs
// moves on by its milliseconds. Each presented frame goes to the sink.
#pragma once

#include <cstdint>
#include <functional>

struct HeadlessFrame {
    const std::uint8_t* displayBytes = nullptr;  // 128000 bytes of display memory
    std::uint64_t timeUnits = 0;                 // virtual time of the present
    std::uint64_t index = 0;                     // 0 for the first presented frame
};

using HeadlessFrameSink = std::function<void(const HeadlessFrame&)>;
// Called whenever the virtual clock moves, with the span it moved over.
using HeadlessClockListener = std::function<void(std::uint64_t fromUnits, std::uint64_t toUnits)>;

// Clock at 0, no frames, no key, no sink, no listener, text mode.
void headlessReset();
void headlessSetFrameSink(HeadlessFrameSink sink);
void headlessSetClockListener(HeadlessClockListener listener);

// A key press waits from the moment `frameCount` frames have been presented.
void headlessPressKeyAtFrame(std::uint64_t frameCount);
// A key press waits from now on.
void headlessPressKey();

std::uint64_t headlessNowUnits();
std::uint64_t headlessFramesPresented();
std::uint16_t headlessVideoMode();
// The emulated display memory, as the last present left it.
const std::uint8_t* headlessDisplayBytes();
