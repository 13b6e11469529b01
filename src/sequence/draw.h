// draw.h - drawing an image into one of the sequence's Surfaces, which
// passes that Surface's own pixels, width and height as the destination.
#pragma once

#include <cstdint>

#include "graphics/blitters.h"
#include "graphics/surface.h"

inline void drawOpaque(const Surface& image, Surface& into, std::int32_t x, std::int32_t y) {
    blitOpaque(image, into.pixels, into.width, into.height, x, y);
}

inline void drawAdditive(const Surface& image, Surface& into, std::int32_t x, std::int32_t y) {
    blitAdditive(image, into.pixels, into.width, into.height, x, y);
}
