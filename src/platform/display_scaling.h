// display_scaling.h - how the 320 x 200 picture is scaled up to the window,
// and whether the window starts in fullscreen: a run's display options,
// handed to the platform as the run begins (platform_run.h).
//
// Usage (a command line, say):
//     DisplayOptions display;
//     display.scaling = defaultDisplayScaling();
//     if (!parseDisplayScaling("nearest", display.scaling)) ...;
#pragma once

enum class DisplayScaling {
    // Whole multiples with nearest neighbour, then linear filtering to the
    // 4:3 picture: every emulated row and column the same height and width,
    // with at most one blended line between two. The default.
    Sharp,
    // Nearest neighbour straight to the 4:3 picture: hard edges, but rows
    // 4 or 5 lines tall on a 960-line picture.
    Nearest,
    // Linear filtering straight to the 4:3 picture: soft.
    Smooth,
};

struct DisplayOptions {
    DisplayScaling scaling = DisplayScaling::Sharp;
    // Whether the window opens in fullscreen (Alt+Enter or F11 still toggles it).
    bool fullscreen = false;
};

// Smooth when the environment has VORNITCH_SMOOTH=1, else Sharp.
DisplayScaling defaultDisplayScaling();

// "sharp", "nearest" or "smooth"; false (and `scaling` unchanged) for
// anything else.
bool parseDisplayScaling(const char* name, DisplayScaling& scaling);
const char* displayScalingName(DisplayScaling scaling);
