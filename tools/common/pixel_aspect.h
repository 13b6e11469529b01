// pixel_aspect.h - the shape of the presentation's pixels on screen.
#pragma once

// 320 x 200 shown on a 4:3 screen: a pixel is 1.2 times as tall as wide, so
// a picture drawn for the screen is 1.2 times as wide in pixels as it is tall
// for what is round on screen.
constexpr double kPixelAspect = 1.2;
