#include "sequence/demo_state.h"

Surface screenFrame;
Surface sceneFrame;
Surface j1Image;
Surface j2Image;
Surface j3Image;
Surface cmapSource;
Surface cmapWave;
Surface velkorImage;
Surface writeImages[7];
Surface tolvikImage;

float sinPhase = 0.0f;
float cosPhase = 0.0f;
float sinSway = 0.0f;
float cosSway = 0.0f;
std::int32_t scrollX = 0;
std::int32_t imageCounter = 0;
std::int32_t wavePhase = 0;

Surface& imageSlot(int slot) {
    switch (slot) {
        case 0:
            return j1Image;
        case 1:
            return j2Image;
        case 2:
            return j3Image;
        case 3:
            return cmapSource;
        case 4:
            return cmapWave;
        case 5:
            return velkorImage;
        case 13:
            return tolvikImage;
        default:
            return writeImages[slot - 6];
    }
}

namespace {

// Static initialization: the two frames are created (not cleared; start-up
// clears them) and the image surfaces put into the empty state.
struct StaticSetUp {
    StaticSetUp() {
        createSurface(screenFrame, 128000, 16, 320, 200);
        createSurface(sceneFrame, 128000, 16, 320, 200);
        for (int slot = 0; slot < kImageSlots; ++slot) resetSurface(imageSlot(slot));
    }
};

const StaticSetUp staticSetUp;

}  // namespace
