// scene_motion.h - how the main scene moves: the two sways, the picture that
// takes its turn, the scroller's lines, and the counters behind them. The
// scene composes its frames from these; the measurements of captured frames
// use them to find the pictures.
#pragma once

#include <array>
#include <cstdint>

// The scene's moving variables (a view of the presentation's own).
struct SceneMotion {
    float& sinPhase;
    float& cosPhase;
    float& sinSway;
    float& cosSway;
    std::int32_t& scrollX;
    std::int32_t& imageCounter;
    std::int32_t& wavePhase;
};

// Where one frame draws.
struct ScenePlaces {
    std::int32_t velkorX = 0, velkorY = 0;
    std::int32_t jX = 0, jY = 0;
    int jImage = 0;  // which takes its turn: 0 j1, 1 j2, 2 j3
    std::array<std::int32_t, 7> textX{}, textY{};
};

// A frame's start: the sways from the phases as they were (each sum stored
// back as a float), the phases' steps, then the places this frame draws at.
ScenePlaces swayAndPlace(const SceneMotion& motion);

// A frame's end: the counters' steps and their wraps.
void advanceSceneCounters(const SceneMotion& motion);
