#include "sequence/scene.h"

#include "platform/random.h"
#include "sequence/calm.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/scene_motion.h"

namespace {

// ScenePlaces::jImage picks one of these.
constexpr ImageSlot kTakingTurn[3] = {ImageSlot::J1, ImageSlot::J2, ImageSlot::J3};

// The scroller's lines, in the order of ScenePlaces::textX and textY.
constexpr ImageSlot kTextLines[7] = {ImageSlot::Write1, ImageSlot::Write2, ImageSlot::Write3,
                                     ImageSlot::Write4, ImageSlot::Write5, ImageSlot::Write6,
                                     ImageSlot::Write7};

}  // namespace

void composeSceneFrame(DemoState& s) {
    const ScenePlaces at = stepSceneMotion(s.motion);

    drawOpaque(slotImage(s, ImageSlot::Velkor), s.sceneFrame, at.velkorX, at.velkorY);
    drawOpaque(slotImage(s, kTakingTurn[at.jImage]), s.sceneFrame, at.jX, at.jY);

    // The wave picture is a whole frame, so the position it is given (the
    // sways, swapped) has no effect on where it lands.
    Surface& wave = slotImage(s, ImageSlot::CmapWave);
    drawWave(slotImage(s, ImageSlot::CmapSource), wave, 8, at.wavePhase);
    drawAdditive(wave, s.sceneFrame, at.jY, at.jX);

    for (std::size_t line = 0; line < 7; ++line)
        drawAdditive(slotImage(s, kTextLines[line]), s.sceneFrame, at.textX[line], at.textY[line]);

    std::int32_t weightB = 56 + vornitch::rand(s.random) % 16;
    std::int32_t weightA = 64 + vornitch::rand(s.random) % 32;
    if (s.calm) {
        weightB = kCalmShownWeight;
        weightA = kCalmSceneWeight;
    }
    drawBlended(s.sceneFrame, weightA, s.screenFrame, weightB);
}

void endSceneFrame(DemoState& s) {
    const bool clear = vornitch::rand(s.random) % 20 < 2;
    if (s.calm)
        fadeCalmScene(s.sceneFrame);
    else if (clear)
        clearSurface(s.sceneFrame);
}
