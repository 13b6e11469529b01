#include "sequence/scene.h"

#include <cmath>

#include "graphics/frame_geometry.h"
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

const Surface& currentJImage(const DemoState& s) {
    if (s.imageCounter < 100) return s.j1Image;
    if (s.imageCounter < 300) return s.j2Image;
    if (s.imageCounter < 500) return s.j3Image;
    if (s.imageCounter < 700) return s.j2Image;
    return s.j1Image;
}

}  // namespace

void composeSceneFrame(DemoState& s) {
    // Sways, from the phases as they were; each sum stored back as a float.
    s.sinSway = static_cast<float>(static_cast<double>(s.sinSway) +
                                   3.0 * std::sin(static_cast<double>(s.sinPhase) * kPi / 180.0));
    s.cosSway = static_cast<float>(static_cast<double>(s.cosSway) +
                                   3.0 * std::cos(static_cast<double>(s.cosPhase) * kPi / 180.0));
    s.sinPhase += 3.0f;
    s.cosPhase += 6.0f;

    drawOpaque(s.velkorImage, s.sceneFrame, truncToInt(static_cast<double>(s.cosSway) + 160.0),
               truncToInt(static_cast<double>(s.sinSway) + 30.0));
    drawOpaque(currentJImage(s), s.sceneFrame, truncToInt(s.sinSway), truncToInt(s.cosSway));

    drawWave(s.cmapSource, s.cmapWave, 8, s.wavePhase);
    drawAdditive(s.cmapWave, s.sceneFrame, truncToInt(s.cosSway), truncToInt(s.sinSway));

    for (int line = 0; line < 7; ++line)
        drawAdditive(s.writeImages[line], s.sceneFrame, s.scrollX + kScroller[line].xOffset,
                     truncToInt(static_cast<double>(s.sinSway) +
                                static_cast<double>(kScroller[line].yOffset)));

    const std::int32_t weightB = 56 + vornitch::rand() % 16;
    const std::int32_t weightA = 64 + vornitch::rand() % 32;
    drawBlended(s.sceneFrame, weightA, s.screenFrame, weightB);
    waitRetrace();
    showFrame(s.screenFrame);

    if (vornitch::rand() % 20 < 2) clearSurface(s.sceneFrame);

    s.imageCounter += 13;
    s.wavePhase += 5;
    s.scrollX -= 4;
    if (s.imageCounter > 800) s.imageCounter = 0;
    if (s.scrollX < -2300) s.scrollX = kFrameWidth;
}
