// draw.h - the sequence's draws, each from one of its Surfaces into
// another, passing the destination Surface's own pixels, width and height.
//
// Every draw from an empty Surface draws nothing, and nothing is drawn into
// an empty one: a picture that failed to load leaves its draws out and the
// presentation goes on.
#pragma once

#include <cstdint>

#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "graphics/frame_geometry.h"
#include "graphics/surface.h"
#include "platform/display.h"

// Whether `surface` holds the pixels of a whole 320 x 200 frame.
inline bool holdsFrame(const Surface& surface) {
    return surface.pixels != nullptr && surface.bitsPerPixel == 16 &&
           surface.width == kFrameWidth && surface.height == kFrameHeight &&
           surface.byteSize >= kFrameBytes;
}

inline void drawOpaque(const Surface& image, Surface& into, std::int32_t x, std::int32_t y) {
    blitOpaque(image, into.pixels, into.width, into.height, x, y);
}

inline void drawAdditive(const Surface& image, Surface& into, std::int32_t x, std::int32_t y) {
    blitAdditive(image, into.pixels, into.width, into.height, x, y);
}

// `into` becomes `frame` at weightA plus `into` at weightB (in 128ths), both
// whole frames. A `frame` that holds no frame adds nothing: `into` is then
// scaled by weightB alone, as a black frame would leave it.
inline void drawBlended(const Surface& frame, std::int32_t weightA, Surface& into,
                        std::int32_t weightB) {
    if (!holdsFrame(into)) return;
    if (holdsFrame(frame))
        blendFrames(frame.pixels, into.pixels, into.pixels, weightA, weightB, 0);
    else
        blendFrames(into.pixels, into.pixels, into.pixels, 0, weightB, 0);
}

// The rippled copy of `source` into `into`, a Surface of the same size.
inline void drawWave(const Surface& source, Surface& into, std::int32_t amplitude,
                     std::int32_t phase) {
    if (into.pixels == nullptr || into.width != source.width || into.height != source.height)
        return;
    blitWave(source, into.pixels, amplitude, phase);
}

// Copies a whole frame to the screen; a Surface that holds none shows nothing.
inline void showFrame(const Surface& frame) {
    if (holdsFrame(frame)) presentFrame(frame.pixels);
}
