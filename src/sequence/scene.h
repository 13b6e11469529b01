// scene.h - one frame of the main scene.
#pragma once

#include "sequence/demo_state.h"

// Steps the scene's motion a frame (scene_motion.h) and draws at the places
// it gives: velkor and the current j image on their paths, the rippled cmap2
// copy added over the scene, the seven text images; blends the scene into the
// shown frame with random weights, presents it, and now and then clears the
// scene. Three calls of rand, in the order weightB, weightA, clear test;
// the calm variant makes the same calls and holds the weights and fades the
// scene instead (calm.h).
void composeSceneFrame(DemoState& state);
