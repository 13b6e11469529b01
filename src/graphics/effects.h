// effects.h - whole-frame effects: the weighted blend, the wave-distorted
// copy, and the fixed-point sine and cosine tables that drive the wave.
//
// Usage:
//     blitWave(cmapSource, cmapWave.pixels, 8, wavePhase);
//     blendFrames(scene, screen, screen, 80, 60, 0);   // screen = blend
//
// Frames are 320 x 200 Pixel565 blocks (128000 bytes, 64000 pixels).
#pragma once

#include <cstdint>

#include "graphics/surface.h"

// sin and cos of whole degrees 0..359, scaled by 32768 and truncated toward
// zero, computed with pi/180 held as a float (a little below pi/180).
struct TrigTables {
    std::int32_t sine[360];
    std::int32_t cosine[360];
};

// The tables, filled on the first call (thread-safe) and never changed.
const TrigTables& trigTables();

// For every pixel from byte `startOffset` (a multiple of 4 below 128000; 0 is
// the whole frame) to the end: each channel of `out` becomes
// (weightA * a + weightB * b) >> 7, clamped at 31 / 63 / 31. Weights are in
// 128ths, 0..128 each. `out` may be the same memory as either input.
void blendFrames(const Pixel565* frameA, const Pixel565* frameB, Pixel565* out,
                 std::int32_t weightA, std::int32_t weightB, std::uint32_t startOffset);

// Writes a rippled copy of `source` (16 bits a pixel, rows addressed with the
// frame's stride of 320 pixels) into `dest`, laid out with the source's
// width. Row i is shifted sideways by (sine[r] * amp) >> 15 with r =
// (phase + 1 + i) mod 360; column j of it reads from (cosine[(2r + 1 +
// j) mod 360] * amp) >> 15 rows further down, amp being `amplitude` % 40
// (sign kept). A pixel whose displaced source lies outside the image, or
// outside the source's byteSize bytes (a source narrower than 320 reaches
// past them at that stride), keeps its old value: nothing outside the
// source is ever read.
void blitWave(const Surface& source, Pixel565* dest, std::int32_t amplitude, std::int32_t phase);
