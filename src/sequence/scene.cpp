#include "sequence/scene.h"

#include <cmath>

#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "platform/display.h"
#include "platform/random.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"

namespace {

// Degrees to radians with the constant the presentation always used.
constexpr double kPi = 3.141592654;

struct ScrollerLine {
    std::int32_t xOffset;
    float yOffset;
};

const ScrollerLine kScroller[7] = {
    {0, 0.0f},    {250, 50.0f},  {600, -20.0f}, {950, 15.0f},
    {1300, 0.0f}, {1700, -6.0f}, {2050, 10.0f},
};

const Surface& currentJImage() {
    if (imageCounter < 100) return j1Image;
    if (imageCounter < 300) return j2Image;
    if (imageCounter < 500) return j3Image;
    if (imageCounter < 700) return j2Image;
    return j1Image;
}

}  // namespace

void composeSceneFrame() {
    // Sways, from the phases as they were; each sum stored back as a float.
    sinSway = static_cast<float>(static_cast<double>(sinSway) +
                                 3.0 * std::sin(static_cast<double>(sinPhase) * kPi / 180.0));
    cosSway = static_cast<float>(static_cast<double>(cosSway) +
                                 3.0 * std::cos(static_cast<double>(cosPhase) * kPi / 180.0));
    sinPhase += 3.0f;
    cosPhase += 6.0f;

    drawOpaque(velkorImage, sceneFrame, truncToInt(static_cast<double>(cosSway) + 160.0),
               truncToInt(static_cast<double>(sinSway) + 30.0));
    drawOpaque(currentJImage(), sceneFrame, truncToInt(sinSway), truncToInt(cosSway));

    blitWave(cmapSource, cmapWave.pixels, 8, wavePhase);
    drawAdditive(cmapWave, sceneFrame, truncToInt(cosSway), truncToInt(sinSway));

    for (int line = 0; line < 7; ++line)
        drawAdditive(writeImages[line], sceneFrame, scrollX + kScroller[line].xOffset,
                     truncToInt(static_cast<double>(sinSway) +
                                static_cast<double>(kScroller[line].yOffset)));

    const std::int32_t weightB = 56 + vornitch::rand() % 16;
    const std::int32_t weightA = 64 + vornitch::rand() % 32;
    blendFrames(sceneFrame.pixels, screenFrame.pixels, screenFrame.pixels, weightA, weightB, 0);
    waitRetrace();
    presentFrame(screenFrame.pixels);

    if (vornitch::rand() % 20 < 2) clearSurface(sceneFrame);

    imageCounter += 13;
    wavePhase += 5;
    scrollX -= 4;
    if (imageCounter > 800) imageCounter = 0;
    if (scrollX < -2300) scrollX = 320;
}
