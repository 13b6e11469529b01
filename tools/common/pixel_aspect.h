// pixel_aspect.h - the shape of the presentation's pixels on screen.
#pragma once

#include "graphics/frame_geometry.h"

// 320 x 200 shown on a 4:3 screen: a pixel is 1.2 times as tall as wide, so
// a picture drawn for the screen is 1.2 times as wide in pixels as it is tall
// for what is round on screen. (960.0 / 800.0 is the double nearest 1.2.)
constexpr double kPixelAspect = static_cast<double>(kScreenShapeHeight * kFrameWidth) /
                                static_cast<double>(kScreenShapeWidth * kFrameHeight);
static_assert(kPixelAspect == 1.2, "a pixel of the 4:3 screen is 1.2 times as tall as wide");
