/*
 * Advances the main scene by one frame per call and turns the running phases, sways and counters
 * into whole-pixel places. The sways accumulate sine and cosine steps from call to call, so a
 * frame's places depend on all the calls before it.
 */
#include "sequence/scene_motion.h"

#include <cmath>

#include "graphics/frame_geometry.h"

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

// The counter grows by 13 a frame, so from 0 the first picture holds for eight frames (0 to 91)
// and 104 brings the second.
int takingTurn(std::int32_t imageCounter) {
    if (imageCounter < 100) return 0;
    if (imageCounter < 300) return 1;
    if (imageCounter < 500) return 2;
    if (imageCounter < 700) return 1;
    return 0;
}

}  // namespace

void startSceneMotion(SceneMotion& m) {
    m.sinPhase = 0.0f;
    m.cosPhase = 0.0f;
    m.scrollX = kFrameWidth;
    m.imageCounter = 0;
    m.wavePhase = 0;
}

ScenePlaces stepSceneMotion(SceneMotion& m) {
    m.sinSway = static_cast<float>(static_cast<double>(m.sinSway) +
                                   3.0 * std::sin(static_cast<double>(m.sinPhase) * kPi / 180.0));
    m.cosSway = static_cast<float>(static_cast<double>(m.cosSway) +
                                   3.0 * std::cos(static_cast<double>(m.cosPhase) * kPi / 180.0));
    // Stepped after use: the first frame after the start adds sin 0 = 0 and 3 * cos 0 = 3 to the
    // sways.
    m.sinPhase += 3.0f;
    m.cosPhase += 6.0f;

    ScenePlaces p;
    p.velkorX = truncToInt(static_cast<double>(m.cosSway) + 160.0);
    p.velkorY = truncToInt(static_cast<double>(m.sinSway) + 30.0);
    // The sways trade axes here compared with velkor, so the two pictures follow different paths.
    p.jX = truncToInt(m.sinSway);
    p.jY = truncToInt(m.cosSway);
    p.jImage = takingTurn(m.imageCounter);
    p.wavePhase = m.wavePhase;
    for (std::size_t line = 0; line < 7; ++line) {
        p.textX[line] = m.scrollX + kScroller[line].xOffset;
        p.textY[line] = truncToInt(static_cast<double>(m.sinSway) +
                                   static_cast<double>(kScroller[line].yOffset));
    }

    // Nothing of the frame's drawing reads the motion, so the counters can
    // step here: the frame draws from the places above.
    m.imageCounter += 13;
    m.wavePhase += 5;
    m.scrollX -= 4;
    // 793 is the last value drawn; 806 wraps to 0, giving a cycle of 62 frames.
    if (m.imageCounter > 800) m.imageCounter = 0;
    if (m.scrollX < -2300) m.scrollX = kFrameWidth;
    return p;
}
