// reference_rules.h - the plain per-pixel rules, written out again here
// independently of the library, so that every fast path can be held to them.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/frame_geometry.h"

namespace ref {

inline std::uint16_t add565(std::uint16_t p, std::uint16_t q) {
    int blue = (p & 31) + (q & 31);
    int green = ((p >> 5) & 63) + ((q >> 5) & 63);
    int red = (p >> 11) + (q >> 11);
    if (blue > 31) blue = 31;
    if (green > 63) green = 63;
    if (red > 31) red = 31;
    return static_cast<std::uint16_t>((red << 11) | (green << 5) | blue);
}

inline std::uint16_t blend565(std::uint16_t a, std::uint16_t b, int wa, int wb) {
    auto ch = [&](int ca, int cb, int max) {
        int v = (wa * ca + wb * cb) >> 7;
        return v > max ? max : v;
    };
    const int red = ch(a >> 11, b >> 11, 31);
    const int green = ch((a >> 5) & 63, (b >> 5) & 63, 63);
    const int blue = ch(a & 31, b & 31, 31);
    return static_cast<std::uint16_t>((red << 11) | (green << 5) | blue);
}

// Opaque or additive draw of a w x h image at (x, y), pixel by pixel, with
// the whole-destination shortcut of placing a same-sized image at (0, 0).
inline void draw(const std::vector<std::uint16_t>& image, int w, int h,
                 std::vector<std::uint16_t>& dest, int dw, int dh, int x, int y, bool additive) {
    if (w == dw && h == dh) x = y = 0;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const long long dx = static_cast<long long>(x) + j;
            const long long dy = static_cast<long long>(y) + i;
            if (dx < 0 || dx >= dw || dy < 0 || dy >= dh) continue;
            std::uint16_t& d = dest[static_cast<std::size_t>(dy * dw + dx)];
            const std::uint16_t s = image[static_cast<std::size_t>(i * w + j)];
            d = additive ? add565(d, s) : s;
        }
}

// The wave copy, with the displacements computed from the tables given.
// Source rows are a frame's width apart whatever the width; a read beyond the
// source's pixels is left out like one outside the image.
inline void wave(const std::vector<std::uint16_t>& source, int w, int h,
                 std::vector<std::uint16_t>& dest, int amplitude, int phase,
                 const std::int32_t* sine, const std::int32_t* cosine) {
    const int amp = amplitude % 40;
    for (int i = 0; i < h; ++i) {
        const int r = (phase + 1 + i) % 360;
        const int dx = (sine[r] * amp) >> 15;
        for (int j = 0; j < w; ++j) {
            const int k = (2 * r + 1 + j) % 360;
            const int dy = (cosine[k] * amp) >> 15;
            const int sx = j + dx;
            const int sy = i + dy;
            if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
            const std::size_t element = static_cast<std::size_t>(sy * kFrameWidth + sx);
            if (element < source.size())
                dest[static_cast<std::size_t>(i * w + j)] = source[element];
        }
    }
}

}  // namespace ref
