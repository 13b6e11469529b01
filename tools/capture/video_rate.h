// video_rate.h - the video's frame rate and which refresh of the display
// each of its frames shows.
//
// Frame i of a video at `rate` is shown at i / rate seconds, and shows what
// the display showed then: the picture of refresh floor(i * 70.086 / rate).
// At the display's own 70.086 Hz that is refresh i, so every picture is held
// for a whole number of refreshes; at 60 a frame now and then skips one.
#pragma once

#include <cstdint>

struct FrameRate {
    std::uint64_t frames = 70086;  // frames in `seconds` seconds
    std::uint64_t seconds = 1000;
};

constexpr FrameRate kDisplayRate{70086, 1000};

// "60", "59.94" (up to six decimals) or "30000/1001": from 1 to 70.086
// frames a second. False (and `rate` unchanged) for anything else.
bool parseFrameRate(const char* text, FrameRate& rate);

// The refresh of the display video frame `frame` shows.
std::uint64_t refreshOfVideoFrame(std::uint64_t frame, FrameRate rate);
