// demo_state.h - everything the presentation owns, for the whole run: the
// two frames, the fourteen image surfaces and the sequence variables.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

// The blended frame that is presented, and the frame images are drawn into.
// Both are created at static initialization: 320 x 200, 16-bit, 128000 bytes.
extern Surface screenFrame;
extern Surface sceneFrame;

// The image surfaces, in slot order; empty until start-up loads them.
extern Surface j1Image;
extern Surface j2Image;
extern Surface j3Image;
extern Surface cmapSource;
extern Surface cmapWave;
extern Surface velkorImage;
extern Surface writeImages[7];
extern Surface tolvikImage;

// All of them in slot order (0 j1Image ... 13 tolvikImage).
constexpr int kImageSlots = 14;
Surface& imageSlot(int slot);

// The sequence variables.
extern float sinPhase;
extern float cosPhase;
extern float sinSway;
extern float cosSway;
extern std::int32_t scrollX;
extern std::int32_t imageCounter;
extern std::int32_t wavePhase;

// Float to integer as the sequence does it everywhere: the value formed in
// double precision, then truncated toward zero (7.9 -> 7, -0.5 -> 0).
inline std::int32_t truncToInt(double value) {
    return static_cast<std::int32_t>(value);
}
