// frame_scale.h - a picture scaled on the CPU the way the window scales it,
// for frames written to files or handed to a web page's video encoder.
//
// Usage:
//     RgbImage frame = rgbFrom565(pixels, 320, 200);
//     RgbImage shown = scaleRgb(frame, 1280, 960, DisplayScaling::Sharp);
//
// Each output pixel is sampled at its centre, as a graphics card samples a
// texture: nearest takes the source pixel under the centre; linear blends
// the four source pixels around it (the edges clamped); sharp scales up by
// the window's whole multiples with nearest (platform/picture_fit.h) and
// then linearly to the output size.
#pragma once

#include <cstdint>
#include <vector>

#include "media/rgb_image.h"
#include "platform/display_scaling.h"

// Where one output column (or row) samples its source: the two source
// pixels it blends and the second one's weight out of 256.
struct ScaleTap {
    int first = 0;
    int second = 0;
    int secondWeight = 0;  // 0 to 255
};

// The taps of every output position along one axis of `sourceSize` source
// pixels scaled to `outputSize`. Sharp takes the whole multiple the window
// would use for this size.
std::vector<ScaleTap> scaleTaps(int sourceSize, int outputSize, DisplayScaling scaling);

// `source` scaled to `width` x `height`.
RgbImage scaleRgb(const RgbImage& source, int width, int height, DisplayScaling scaling);

// The size the 320 x 200 frames are written at (as PNG files, in a video);
// 0 x 0 for the frame as it is.
struct FrameShape {
    int width = 0;
    int height = 0;
    DisplayScaling scaling = DisplayScaling::Sharp;
};

// The window's 4:3 picture `scale` times the frame's width (4: 1280 x 960).
FrameShape windowShape(int scale, DisplayScaling scaling);

// The scale of the live program's screenshots (1280 x 960), and of a
// capture's video unless --scale says otherwise: its frames are the
// screenshots' pixels.
constexpr int kScreenshotScale = 4;

// The picture a 320 x 200 5:6:5 frame is written as in `shape`.
RgbImage shapedFrame(const std::uint16_t* pixels565, FrameShape shape);
