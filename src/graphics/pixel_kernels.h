// pixel_kernels.h - the inner loops shared by the blitters and the frame
// effects, with a plain path and SIMD paths picked at run time.
//
// Every path gives exactly the bits of the plain per-pixel rule; the tests
// force each available path in turn and compare it with a reference.
#pragma once

#include <cstddef>

#include "graphics/surface.h"

// Saturating per-channel sum of two Pixel565 values; no carry between fields.
inline Pixel565 saturatingSum565(Pixel565 p, Pixel565 q) {
    unsigned blue = (p & 31u) + (q & 31u);
    unsigned green = ((p >> 5) & 63u) + ((q >> 5) & 63u);
    unsigned red = (static_cast<unsigned>(p) >> 11) + (static_cast<unsigned>(q) >> 11);
    if (blue > 31) blue = 31;
    if (green > 63) green = 63;
    if (red > 31) red = 31;
    return static_cast<Pixel565>((red << 11) | (green << 5) | blue);
}

enum class KernelPath { Portable, Sse2, Avx2, Wasm128 };

// The path in use: the best the CPU offers unless a test forced another.
KernelPath activeKernelPath();
// Selects `path` if available (tests use it); returns whether it took effect.
bool forceKernelPath(KernelPath path);

// dest[i] = saturatingSum565(dest[i], source[i]) for i < count.
void addPixels565(const Pixel565* source, Pixel565* dest, std::size_t count);

// out[i] = per channel min(max, (weightA * a + weightB * b) >> 7) for
// i < count. Weights must lie in 0..128. `out` may equal `a` or `b`.
void blendPixels565(const Pixel565* a, const Pixel565* b, Pixel565* out, std::size_t count,
                    int weightA, int weightB);
