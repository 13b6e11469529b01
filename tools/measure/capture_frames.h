// capture_frames.h - the frames vornitch-capture wrote: its log (frame
// number and phase of each presented frame) and the PNG file of a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/png_io.h"

struct LoggedFrame {
    int index = 0;
    double ms = 0;      // when it was presented
    std::string phase;  // intro, main, still or fade
};

// False with `error` set when the log cannot be read or is not a capture log.
bool readCaptureLog(const std::string& path, std::vector<LoggedFrame>& frames, std::string& error);
// The frame numbers of one phase, in order.
std::vector<int> framesOfPhase(const std::vector<LoggedFrame>& frames, const std::string& phase);
// The frames that were on screen, of one phase or (phase "") of all: a
// frame presented at the same moment as the next one never showed (the
// last frame of the main scene, which the still replaces at once).
std::vector<LoggedFrame> shownFrames(const std::vector<LoggedFrame>& frames,
                                     const std::string& phase);
// DIR/frame-NNNNNN.png; false with `error` set when it is missing or not 320 x 200.
bool readCapturedFrame(const std::string& dir, int index, RgbImage& image, std::string& error);
// Relative luminance of every pixel, row after row.
std::vector<double> luminanceOf(const RgbImage& image);
