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

// The video frames a run's presents fill. Each present is held until the
// next one (the still stays on screen for its 3.4 s), and of two presents
// in one refresh the later is what the refresh shows; the last picture
// stays up to the end of the soundtrack.
struct VideoTimeline {
    std::uint64_t framesSent = 0;
    std::uint64_t heldFromRefresh = 0;  // the refresh of the picture held now
};

// The copies of the held picture that come before a present at
// `presentUnits` (none, when it comes in the same refresh); from then on
// the present's picture is the one held.
std::uint64_t videoFramesBeforePresent(VideoTimeline& timeline, std::uint64_t presentUnits,
                                       FrameRate rate);
// The copies of the held picture that end the video, the soundtrack ending
// at `endUnits`: at least its own refresh's.
std::uint64_t videoFramesAtEnd(VideoTimeline& timeline, std::uint64_t endUnits, FrameRate rate);
