#include "sequence/demo_state.h"

#include "graphics/frame_geometry.h"

Surface& imageSlot(DemoState& state, int slot) {
    switch (slot) {
        case 0:
            return state.j1Image;
        case 1:
            return state.j2Image;
        case 2:
            return state.j3Image;
        case 3:
            return state.cmapSource;
        case 4:
            return state.cmapWave;
        case 5:
            return state.velkorImage;
        case 13:
            return state.tolvikImage;
        default:
            return state.writeImages[slot - 6];
    }
}

void setUpDemoState(DemoState& state) {
    state = DemoState{};
    createSurface(state.screenFrame, kFrameBytes, 16, kFrameWidth, kFrameHeight);
    createSurface(state.sceneFrame, kFrameBytes, 16, kFrameWidth, kFrameHeight);
    for (int slot = 0; slot < kImageSlots; ++slot) resetSurface(imageSlot(state, slot));
}

void tearDownDemoState(DemoState& state) {
    for (int slot = kImageSlots - 1; slot >= 0; --slot) releaseSurface(imageSlot(state, slot));
    releaseSurface(state.sceneFrame);
    releaseSurface(state.screenFrame);
}
