#include "sequence/calm.h"

#include "graphics/fade.h"
#include "sequence/draw.h"

std::int32_t calmIntroWeight(std::int32_t lastWeight, std::int32_t drawnWeight) {
    return lastWeight + (drawnWeight - lastWeight) / 8;
}

void fadeCalmScene(Surface& sceneFrame) {
    if (holdsFrame(sceneFrame)) fadeFrame(sceneFrame.pixels, kFramePixels, kCalmSceneKeep);
}
