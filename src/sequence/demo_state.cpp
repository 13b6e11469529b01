/*
 * Setting up creates the frames and marks the image surfaces empty; tearing down releases them all
 * in reverse order.
 */
#include "sequence/demo_state.h"

#include "graphics/frame_geometry.h"

void setUpDemoState(DemoState& state) {
    // This clears calm as well, so a caller chooses the variant after this call.
    state = DemoState{};
    createSurface(state.screenFrame, kFrameBytes, 16, kFrameWidth, kFrameHeight);
    createSurface(state.sceneFrame, kFrameBytes, 16, kFrameWidth, kFrameHeight);
    for (Surface& surface : state.images) resetSurface(surface);
}

void tearDownDemoState(DemoState& state) {
    for (auto surface = state.images.rbegin(); surface != state.images.rend(); ++surface)
        releaseSurface(*surface);
    releaseSurface(state.sceneFrame);
    releaseSurface(state.screenFrame);
}
