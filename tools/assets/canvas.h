// canvas.h - a floating-point RGB picture, and its reduction to the 5:5:5
// pixels the archive stores or to the 8-bit RGB of a PNG.
#pragma once

#include <cstdint>
#include <vector>

#include "media/png_io.h"

struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour mix(Colour a, Colour b, float t) {
    return a * (1.0f - t) + b * t;
}

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // 0..1 per channel; more is clipped
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {}
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

enum class Dither {
    ordered,  // 4 x 4 Bayer: smooth ramps survive 32 levels without banding
    none,     // each channel rounded to its nearest level
};
// 5:5:5 words.
std::vector<std::uint16_t> to555(const Canvas& canvas, Dither dither = Dither::ordered);
// 8-bit RGB, each channel clipped and rounded to its nearest level.
RgbImage toRgb(const Canvas& canvas);
