// box_cuts.h - where the opaque pictures' boxes cut into each other along
// the main scene's paths.
//
// The scene is not cleared between frames (only now and then at random), so
// what a picture drew a few frames ago still shows. This follows, pixel by
// pixel, which picture last drew something visible there and when; a cut is
// a visible pixel of another picture, drawn within the last `memoryFrames`
// frames, that a picture's black margin covers. The three j pictures take
// turns in one place and count as one. The intro's picture is in the scene
// when the main scene starts.
#pragma once

#include "graphics/surface.h"

struct ScenePictures {
    const Surface* velkor = nullptr;
    const Surface* j[3] = {nullptr, nullptr, nullptr};
    const Surface* intro = nullptr;  // the tolvik picture, at (100, 30)
};

struct BoxCuts {
    int framesWithCuts = 0;
    long long pixelsCut = 0;
    int firstFrameWithCut = -1;
};

BoxCuts countBoxCuts(const ScenePictures& pictures, int frames, int memoryFrames);
