// scene.h - one frame of the main scene.
#pragma once

#include "sequence/demo_state.h"

// Advances the sways, draws velkor and the current j image on their paths,
// renews the rippled cmap2 copy and adds it over the scene, scrolls the
// seven text images, blends the scene into the shown frame with random
// weights, presents it, now and then clears the scene, and advances the
// counters. Three calls of rand, in the order weightB, weightA, clear test;
// the calm variant makes the same calls and holds the weights and fades the
// scene instead (calm.h).
void composeSceneFrame(DemoState& state);
