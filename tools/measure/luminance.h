// luminance.h - relative luminance of 8-bit sRGB colours and the contrast
// ratio between two luminances, as the web's accessibility guidelines
// define them.
#pragma once

#include <cstdint>

// 0 (black) to 1 (white).
double relativeLuminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The red of a saturated red, 0 to 320: (R - G - B) x 320 on the linear
// channels (0 to 1, as relative luminance takes them) where R / (R + G + B)
// is 0.8 or more, else 0 (black included).
double saturatedRed(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// (lighter + 0.05) / (darker + 0.05): 1 to 21.
double contrastRatio(double luminanceA, double luminanceB);
