#include "sequence/scene.h"

#include "platform/display.h"
#include "platform/random.h"
#include "sequence/calm.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/scene_motion.h"

void composeSceneFrame(DemoState& s) {
    const SceneMotion motion{s.sinPhase, s.cosPhase,     s.sinSway,  s.cosSway,
                             s.scrollX,  s.imageCounter, s.wavePhase};
    const ScenePlaces at = swayAndPlace(motion);

    const Surface* const takingTurn[3] = {&s.j1Image, &s.j2Image, &s.j3Image};
    drawOpaque(s.velkorImage, s.sceneFrame, at.velkorX, at.velkorY);
    drawOpaque(*takingTurn[at.jImage], s.sceneFrame, at.jX, at.jY);

    // The wave picture is a whole frame, so the position it is given (the
    // sways, swapped) has no effect on where it lands.
    drawWave(s.cmapSource, s.cmapWave, 8, s.wavePhase);
    drawAdditive(s.cmapWave, s.sceneFrame, at.jY, at.jX);

    for (std::size_t line = 0; line < 7; ++line)
        drawAdditive(s.writeImages[line], s.sceneFrame, at.textX[line], at.textY[line]);

    std::int32_t weightB = 56 + vornitch::rand() % 16;
    std::int32_t weightA = 64 + vornitch::rand() % 32;
    if (s.calm) {
        weightB = kCalmShownWeight;
        weightA = kCalmSceneWeight;
    }
    drawBlended(s.sceneFrame, weightA, s.screenFrame, weightB);
    waitRetrace();
    showFrame(s.screenFrame);

    const bool clear = vornitch::rand() % 20 < 2;
    if (s.calm)
        fadeCalmScene(s.sceneFrame);
    else if (clear)
        clearSurface(s.sceneFrame);

    advanceSceneCounters(motion);
}
