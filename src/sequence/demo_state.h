// demo_state.h - everything the presentation owns for one run: the two
// frames, the fourteen image surfaces, the scene's motion and its random
// numbers, in one record that runDemo sets up at its start and tears down at
// its end.
//
// Usage:
//     DemoState state;
//     setUpDemoState(state);      // frames created, images empty, motion 0
//     ...load, run the phases (composeSceneFrame(state) in the main scene)...
//     tearDownDemoState(state);   // every Surface released, last slot first
#pragma once

#include <array>

#include "graphics/surface.h"
#include "platform/random.h"
#include "sequence/image_slots.h"
#include "sequence/scene_motion.h"

struct DemoState {
    // The blended frame that is presented, and the frame images are drawn
    // into: 320 x 200, 16-bit, 128000 bytes each.
    Surface screenFrame{};
    Surface sceneFrame{};

    // The image surfaces, in slot order (image_slots.h); empty until the
    // start-up loads them.
    std::array<Surface, kImageSlotCount> images{};

    SceneMotion motion{};

    // The run's random numbers: seeded once after the pictures are loaded,
    // drawn by the intro and each main-scene frame.
    vornitch::RandomState random{};

    // The calm variant (calm.h) in place of the exact presentation.
    bool calm = false;
};

inline Surface& slotImage(DemoState& state, ImageSlot slot) {
    return state.images[slotIndex(slot)];
}
inline const Surface& slotImage(const DemoState& state, ImageSlot slot) {
    return state.images[slotIndex(slot)];
}

// Creates both frames (not cleared: start-up clears them), puts every image
// surface into the empty state, in slot order, and zeroes the motion.
void setUpDemoState(DemoState& state);

// Releases the image surfaces from the last slot to the first, then
// sceneFrame, then screenFrame. Safe on a record already torn down.
void tearDownDemoState(DemoState& state);
