// scene_paths.h - where the main scene puts its pictures, frame by frame, as
// the scene composes them: the sways, the picture choice and the scroller.
// The measurements use it to find the pictures in captured frames.
#pragma once

#include <array>

struct ScenePlaces {
    int velkorX = 0, velkorY = 0;
    int jX = 0, jY = 0;
    int jImage = 0;  // 1, 2 or 3
    std::array<int, 7> textX{}, textY{};
};

// The places of main-scene frames 0, 1, 2, ... one call a frame.
struct ScenePath {
    float sinPhase = 0, cosPhase = 0, sinSway = 0, cosSway = 0;
    int scrollX = 320;
    int imageCounter = 0;
};

ScenePlaces nextScenePlaces(ScenePath& path);
