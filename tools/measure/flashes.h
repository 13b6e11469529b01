// flashes.h - flashes in a series of values, one value a frame.
//
// A transition is a swing of at least a rule's `change` in one direction,
// measured from the last turning point, that a swing of `change` or more the
// other way ends; a flash is a pair of opposing transitions. For relative
// luminance the swing is 0.1 and a transition counts only when its darker end
// is below 0.8 (the guideline's "darker image below 0.80"); for the red of
// saturated red ((R - G - B) x 320, 0 to 320) the swing is 20, at any level.
#pragma once

#include <limits>
#include <vector>

struct TransitionRule {
    double change = 0.1;
    double darkerBelow = 0.8;  // a transition whose darker end is not below this does not count
};
constexpr TransitionRule kLuminanceTransition{0.1, 0.8};
constexpr TransitionRule kRedTransition{20.0, std::numeric_limits<double>::infinity()};

// The state of one series between frames.
struct SeriesTurns {
    bool started = false;
    int direction = 0;  // +1 rising, -1 falling, 0 not known yet
    double low = 0, high = 0, turn = 0;
    // A fall that swung far enough while still too bright to count: it
    // counts if it goes on down below the rule's limit before it turns.
    bool fallPending = false;
};
// Takes the next value; true when it completes a counted transition.
bool completesTransition(SeriesTurns& turns, double value,
                         const TransitionRule& rule = kLuminanceTransition);

// The frames at which a counted transition completes.
std::vector<int> flashTransitions(const std::vector<double>& series,
                                  const TransitionRule& rule = kLuminanceTransition);

// The most flashes in any one second, taken from the transitions as they
// complete (in time order): a second holds the transitions that lie less
// than 1000 ms apart, and its flashes are half of them, rounded down.
struct FlashWindow {
    struct Transition {
        double ms;
        int frame;
    };
    std::vector<Transition> lastSecond;
    int worstFlashes = 0;
    int worstFirstFrame = 0, worstLastFrame = 0;  // the first and last transition of that second
};
void addTransition(FlashWindow& window, double ms, int frame);

struct FlashFigure {
    int flashesPerSecond = 0;  // the most in any window of one second
    int firstFrame = 0;        // where that window starts
};
// The same from the frames at which transitions complete (in order), at
// `framesPerSecond`.
FlashFigure worstFlashSecond(const std::vector<int>& transitionFrames, double framesPerSecond);
