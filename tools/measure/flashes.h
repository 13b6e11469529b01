// flashes.h - flashes in a series of luminances, one value a frame.
//
// A transition is a change of 0.1 or more of relative luminance in one
// direction, measured from the last turning point, that a change of 0.1 or
// more the other way ends; a flash is a pair of opposing transitions. A
// transition whose darker end is at 0.8 or brighter does not count (the
// guideline's "darker image below 0.80").
#pragma once

#include <vector>

// The state of one series between frames.
struct LuminanceTurns {
    bool started = false;
    int direction = 0;  // +1 rising, -1 falling, 0 not known yet
    double low = 0, high = 0, turn = 0;
};
// Takes the next value; true when it completes a counted transition.
bool completesTransition(LuminanceTurns& turns, double luminance);

// The frames at which a counted transition completes.
std::vector<int> flashTransitions(const std::vector<double>& luminance);

struct FlashFigure {
    int flashesPerSecond = 0;  // the most in any window of one second
    int firstFrame = 0;        // where that window starts
};
// The most flashes (pairs of transitions) in any `framesPerSecond` frames
// running, from the frames at which transitions complete (in order).
FlashFigure worstFlashSecond(const std::vector<int>& transitionFrames, int framesPerSecond);
