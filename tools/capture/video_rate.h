// video_rate.h - the video's frame rate and which refresh of the display
// each of its frames shows.
//
// Frame i of a video at `rate` is shown at i / rate seconds, and shows what
// the display showed then: the picture of refresh floor(i * 70.086 / rate).
// At the display's own 70.086 Hz that is refresh i, so every picture is held
// for a whole number of refreshes; at 60 a frame now and then skips one.
#pragma once

#include <cstdint>

#include "platform/retrace_clock.h"

// `frames` frames in `seconds` seconds; by default the display's own rate.
// One refresh is kUnitsPerRetrace units and a millisecond kUnitsPerMs, so
// kUnitsPerMs refreshes take kUnitsPerRetrace / 1000 seconds: 70086 in 1000.
struct FrameRate {
    std::uint64_t frames = kUnitsPerMs;
    std::uint64_t seconds = kUnitsPerRetrace / 1000;
};

constexpr FrameRate kDisplayRate{};

// "60", "59.94" (up to six decimals) or "30000/1001": from 1 to 70.086
// frames a second. False (and `rate` unchanged) for anything else.
bool parseFrameRate(const char* text, FrameRate& rate);

// The refresh of the display video frame `frame` shows.
std::uint64_t refreshOfVideoFrame(std::uint64_t frame, FrameRate rate);
