// rgb_from_565.h - 5:6:5 pixels widened to 8-bit RGB bytes, each channel by
// repeating its top bits: the colours every picture scaled on the CPU starts
// from (the tools' files, the page's video, the window without a GPU).
#pragma once

#include <cstddef>
#include <cstdint>

// A 5-bit channel widened to 8 bits by repeating its top bits.
inline std::uint8_t widen5To8(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

// `count` 5:6:5 little-endian pixels into `count` * 3 bytes at `out`, and nothing past them.
void rgbRowFrom565(const std::uint16_t* pixels, std::size_t count, std::uint8_t* out);

// Two ways to the same bytes: each pixel's two bytes looked up in tables,
// anywhere, and, on x86 CPUs with SSSE3 (checked at run time), eight
// pixels a step, about twice as fast.
enum class Rgb565Path { Tables, Ssse3 };
// Whether this build and this CPU can take `path`.
bool rgb565PathRuns(Rgb565Path path);
// rgbRowFrom565 by `path`, which must run here: for tests and benchmarks.
void rgbRowFrom565By(Rgb565Path path, const std::uint16_t* pixels, std::size_t count,
                     std::uint8_t* out);
