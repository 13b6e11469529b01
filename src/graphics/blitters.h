// blitters.h - drawing a Surface into a block of Pixel565 pixels.
//
// Usage:
//     blitOpaque(image, frame.pixels, frame.width, frame.height, x, y);
//     blitAdditive(text, frame.pixels, frame.width, frame.height, x, y);
//
// The destination is `destWidth` x `destHeight` pixels laid out like a
// Surface's. (x, y) is where the surface's top-left pixel lands; either may be
// negative or beyond the destination. Only the overlap is drawn and nothing
// outside it is touched. A surface of exactly the destination's size always
// lands at (0, 0), whatever position is asked for. Only 16-bit surfaces are
// drawn by the clipped paths, so an empty Surface draws nothing there.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

// Replaces the covered destination pixels with the surface's (black included:
// there is no transparent colour). A surface of the destination's size is
// copied as one block of its byteSize bytes.
void blitOpaque(const Surface& surface, Pixel565* dest, std::int32_t destWidth,
                std::int32_t destHeight, std::int32_t x, std::int32_t y);

// Adds the surface to the covered destination pixels channel by channel,
// clamping red and blue at 31 and green at 63, with no carry between them.
// Black leaves the destination as it was.
void blitAdditive(const Surface& surface, Pixel565* dest, std::int32_t destWidth,
                  std::int32_t destHeight, std::int32_t x, std::int32_t y);

// The saturating add over all 64000 pixels of a 320 x 200 frame.
void addFrame565(const Pixel565* source, Pixel565* dest);

// The saturating add of one pixel: *dest = *dest + *source.
void addPixel565(const Pixel565* source, Pixel565* dest);
