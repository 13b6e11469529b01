// calm.h - the calm variant: the presentation with what makes it flash made
// gentle, and nothing else changed.
//
// Three things flash in the exact run: the intro's new random brightness
// every frame, the main scene's random blend weights, and the scene's random
// clears (a build-up and a sudden black, about seven times a second). Each
// rule below stands in for one of them. The random numbers are still drawn
// where the exact run draws them, so everything else (the pictures and their
// paths, the wave, the scroller, the closing, the timing, the sound) runs its
// course as with the same seed in the exact run.
#pragma once

#include <cstdint>

#include "graphics/surface.h"

// The line the sound setup page shows under its rows, where the page comes
// before a run: the presentation flashes, and the calm row shows it calm.
constexpr const char* kSetupFlashWarning =
    "Warning: this presentation flashes. calm: yes shows it without flashing.";

// The intro's brightness in 128ths: the last one moved an eighth of the way
// toward the drawn one (0..127), so the flicker becomes a slow wander about
// the middle. The first intro frame starts from 0.
std::int32_t calmIntroWeight(std::int32_t lastWeight, std::int32_t drawnWeight);

// The main scene's blend weights held at the means of the drawn ones
// (64..95 and 56..71), rounded up.
constexpr std::int32_t kCalmSceneWeight = 80;
constexpr std::int32_t kCalmShownWeight = 64;

// In place of the random clear: the scene fades a little every frame, so
// trails and the wave's build-up settle where the clears would hold them on
// the average instead of falling to black at random. A clear comes with a
// chance of 1 in 10 a frame, so the scene holds about ten frames' draws;
// keeping 115/128 (about 9/10) a frame holds as much (the mean luminance of
// the main scene with the default data: 0.133 calm, 0.115 to 0.129 exact).
constexpr std::int32_t kCalmSceneKeep = 115;  // in 128ths, each frame
void fadeCalmScene(Surface& sceneFrame);
