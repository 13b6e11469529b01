// scene_motion.h - how the main scene moves: the two sways, the picture that
// takes its turn, the scroller's lines, and the counters behind them. The
// presentation keeps one SceneMotion for the run (DemoState::motion) and the
// scene steps it once a frame; the measurements of captured frames step their
// own from the scene's start to find the pictures.
//
// Usage:
//     SceneMotion motion;
//     startSceneMotion(motion);                       // as the start-up leaves it
//     const ScenePlaces at = stepSceneMotion(motion); // main-scene frame 0, then 1, ...
#pragma once

#include <array>
#include <cstdint>

// The scene's moving variables. All 0 until the start-up sets them; the
// closing sequence reuses cosPhase (as the wave's amplitude) and wavePhase.
struct SceneMotion {
    float sinPhase = 0.0f;  // degrees; drives sinSway
    float cosPhase = 0.0f;  // degrees; drives cosSway
    float sinSway = 0.0f;
    float cosSway = 0.0f;
    std::int32_t scrollX = 0;       // x of the first text line
    std::int32_t imageCounter = 0;  // which j picture takes its turn
    std::int32_t wavePhase = 0;     // the ripple's phase
};

// Where one frame draws.
struct ScenePlaces {
    std::int32_t velkorX = 0, velkorY = 0;
    std::int32_t jX = 0, jY = 0;
    int jImage = 0;  // which takes its turn: 0 j1, 1 j2, 2 j3
    std::int32_t wavePhase = 0;
    std::array<std::int32_t, 7> textX{}, textY{};
};

// What the start-up sets before the intro: the phases, the scroller, the
// turn counter and the ripple; the sways keep what they hold.
void startSceneMotion(SceneMotion& motion);

// One main-scene frame: the sways from the phases as they were (each sum
// stored back as a float), the phases' steps, the places this frame draws at,
// then the counters' steps and their wraps. Returns the places.
ScenePlaces stepSceneMotion(SceneMotion& motion);

// Float to integer as the sequence does it everywhere: the value formed in
// double precision, then truncated toward zero (7.9 -> 7, -0.5 -> 0).
inline std::int32_t truncToInt(double value) {
    return static_cast<std::int32_t>(value);
}
