// scene_paths.h - where the main scene puts its pictures, frame by frame, as
// the scene composes them (sequence/scene_motion.h). The measurements use it
// to find the pictures in captured frames.
#pragma once

#include <cstdint>

#include "graphics/frame_geometry.h"
#include "sequence/scene_motion.h"

// The scene's moving variables from the first main-scene frame on.
struct ScenePath {
    float sinPhase = 0, cosPhase = 0, sinSway = 0, cosSway = 0;
    std::int32_t scrollX = kFrameWidth;  // as the sequence starts it
    std::int32_t imageCounter = 0;
    std::int32_t wavePhase = 0;
};

// The places of main-scene frames 0, 1, 2, ... one call a frame.
ScenePlaces nextScenePlaces(ScenePath& path);
