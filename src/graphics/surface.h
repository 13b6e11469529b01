// surface.h - the Surface record and the Pixel565 pixel format.
//
// Usage:
//     Surface frame;
//     resetSurface(frame);                       // empty: all fields zero / null
//     createSurface(frame, kFrameBytes, 16, kFrameWidth, kFrameHeight);  // frame_geometry.h
//     clearSurface(frame);                       // black
//     ...draw with blitters.h / effects.h...
//     releaseSurface(frame);                     // frees, back to empty
//
// Pixel565 is a little-endian 16-bit word: red in bits 11-15 (0-31), green in
// bits 5-10 (0-63), blue in bits 0-4 (0-31). 0x0000 is black, 0xFFFF white.
//
// A Surface either is empty (every field zero or null) or owns `byteSize`
// bytes of pixel memory, row-major with no gap between rows: the pixel in
// column x of row y is pixels[y * width + x]. Only releaseSurface frees it.
#pragma once

#include <cstdint>

using Pixel565 = std::uint16_t;

struct Surface {
    Pixel565* pixels;
    std::uint32_t byteSize;
    std::uint8_t bitsPerPixel;
    std::int32_t width;
    std::int32_t height;
};

// Puts `surface` into the empty state. Frees nothing.
void resetSurface(Surface& surface);

// Allocates `byteSize` bytes (not cleared) and stores the fields as given.
// `byteSize` is the caller's, not derived from the dimensions. Called on an
// empty Surface. If the memory cannot be had, the Surface is left empty.
void createSurface(Surface& surface, std::uint32_t byteSize, std::uint8_t bitsPerPixel,
                   std::int32_t width, std::int32_t height);

// Sets all `byteSize` bytes to zero (black). An empty Surface is untouched.
void clearSurface(Surface& surface);

// Frees the pixel memory (null frees nothing) and empties the Surface.
// Safe on an empty or already released Surface.
void releaseSurface(Surface& surface);

// Converts byteCount / 2 stored 5:5:5 words in place to Pixel565: red stays,
// green doubles into the 6-bit field (31 becomes 62), blue stays, bit 15 is
// dropped. 0x7FFF becomes 0xFFDF.
void convert555To565(Pixel565* pixels, std::uint32_t byteCount);
