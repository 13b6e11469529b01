// rgb_image.h - 8-bit RGB pictures and the 5:6:5 / 5:5:5 conversions the
// tools need (no PNG library: the web build's capture uses them too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/rgb_from_565.h"

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3, top row first
};

// 5:6:5 little-endian pixels to RGB, each channel widened by repeating its top bits.
RgbImage rgbFrom565(const std::uint16_t* pixels, int width, int height);
// (One row of them: rgbRowFrom565, graphics/rgb_from_565.h.)
// 5:5:5 words to RGB, the same way.
RgbImage rgbFrom555(const std::uint16_t* pixels, int width, int height);
// One 8-bit RGB colour as a 5:5:5 word, each channel rounded to its nearest 5-bit value.
std::uint16_t pixel555FromRgb(unsigned red, unsigned green, unsigned blue);
// RGB to 5:5:5 words, pixel by pixel as pixel555FromRgb.
std::vector<std::uint16_t> pixels555From(const RgbImage& image);
