// frame_difference.h - how far two captures of the same run's frames lie
// apart: the mean absolute difference of the channels' 8-bit levels, the
// peak signal-to-noise ratio, and each side's mean relative luminance.
#pragma once

#include <string>

#include "media/png_io.h"

struct FrameDifference {
    double absoluteSum = 0, squaredSum = 0;  // over every channel of every pixel
    double luminanceSumA = 0, luminanceSumB = 0;
    double channels = 0, pixels = 0;
    int frames = 0;
};
// Adds a pair of frames of the same size.
void addFramePair(FrameDifference& d, const RgbImage& a, const RgbImage& b);
double meanAbsoluteDifference(const FrameDifference& d);
// In dB against a peak of 255; infinite for equal frames.
double psnrDb(const FrameDifference& d);
