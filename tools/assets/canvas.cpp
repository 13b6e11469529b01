/*
 * Turns a canvas's 0..1 float channels into whole levels, 0..31 packed into 5:5:5 words or 0..255
 * in RGB bytes, keeping the row-by-row pixel order.
 */
#include "assets/canvas.h"

#include <algorithm>
#include <cmath>

std::vector<std::uint16_t> to555(const Canvas& canvas, Dither dither) {
    static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<std::uint16_t> out(canvas.pixels.size());
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const Colour c = canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)];
            // The threshold is added before the floor, so 0.5 is plain rounding. The matrix
            // spreads it from 1/32 to 31/32: a channel of 0.5 scales to 15.5 and becomes 16 in the
            // eight cells of 8 or more, 15 in the others.
            const float threshold =
                dither == Dither::ordered ? (bayer[y & 3][x & 3] + 0.5f) / 16.0f : 0.5f;
            auto level = [&](float v) {
                const float scaled = std::clamp(v, 0.0f, 1.0f) * 31.0f;
                return static_cast<unsigned>(std::min(31.0f, std::floor(scaled + threshold)));
            };
            out[static_cast<std::size_t>(y * canvas.width + x)] =
                static_cast<std::uint16_t>(level(c.r) << 10 | level(c.g) << 5 | level(c.b));
        }
    return out;
}

RgbImage toRgb(const Canvas& canvas) {
    RgbImage image{canvas.width, canvas.height, {}};
    image.rgb.reserve(canvas.pixels.size() * 3);
    for (const Colour& c : canvas.pixels)
        for (float v : {c.r, c.g, c.b})
            image.rgb.push_back(
                static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
    return image;
}
