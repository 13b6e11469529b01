// demo_state.h - everything the presentation owns for one run: the two
// frames, the fourteen image surfaces and the sequence variables, in one
// record that runDemo sets up at its start and tears down at its end.
//
// Usage:
//     DemoState state;
//     setUpDemoState(state);      // frames created, images empty, variables 0
//     ...load, run the phases (composeSceneFrame(state) in the main scene)...
//     tearDownDemoState(state);   // every Surface released, last slot first
#pragma once

#include <cstdint>

#include "graphics/surface.h"

struct DemoState {
    // The blended frame that is presented, and the frame images are drawn
    // into: 320 x 200, 16-bit, 128000 bytes each.
    Surface screenFrame{};
    Surface sceneFrame{};

    // The image surfaces, in slot order; empty until start-up loads them.
    Surface j1Image{};
    Surface j2Image{};
    Surface j3Image{};
    Surface cmapSource{};
    Surface cmapWave{};
    Surface velkorImage{};
    Surface writeImages[7]{};
    Surface tolvikImage{};

    // The sequence variables.
    float sinPhase = 0.0f;
    float cosPhase = 0.0f;
    float sinSway = 0.0f;
    float cosSway = 0.0f;
    std::int32_t scrollX = 0;
    std::int32_t imageCounter = 0;
    std::int32_t wavePhase = 0;

    // The calm variant (calm.h) in place of the exact presentation.
    bool calm = false;
};

// The image surfaces in slot order (0 j1Image ... 13 tolvikImage).
constexpr int kImageSlots = 14;
Surface& imageSlot(DemoState& state, int slot);

// Creates both frames (not cleared: start-up clears them), puts every image
// surface into the empty state, in slot order, and zeroes the variables.
void setUpDemoState(DemoState& state);

// Releases the image surfaces from the last slot to the first, then
// sceneFrame, then screenFrame. Safe on a record already torn down.
void tearDownDemoState(DemoState& state);

// Float to integer as the sequence does it everywhere: the value formed in
// double precision, then truncated toward zero (7.9 -> 7, -0.5 -> 0).
inline std::int32_t truncToInt(double value) {
    return static_cast<std::int32_t>(value);
}
