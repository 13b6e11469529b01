// scene.h - one frame of the main scene, in two halves around its present.
//
// Usage (the main scene's loop, demo.cpp):
//     composeSceneFrame(state);
//     waitRetrace();
//     showFrame(state.screenFrame);
//     endSceneFrame(state);
#pragma once

#include "sequence/demo_state.h"

// Steps the scene's motion a frame (scene_motion.h) and draws at the places
// it gives: velkor and the current j image on their paths, the rippled cmap2
// copy added over the scene, the seven text images; then blends the scene
// into the frame to show (state.screenFrame) with random weights. Two calls
// of rand, weightB then weightA; the calm variant makes the same calls and
// holds the weights instead (calm.h). Nothing is presented.
void composeSceneFrame(DemoState& state);

// After the frame was shown: now and then the scene is cleared. The third
// call of rand of a frame, the clear test; the calm variant makes it too and
// fades the scene instead (calm.h).
void endSceneFrame(DemoState& state);
