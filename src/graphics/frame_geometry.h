// frame_geometry.h - the size of a frame: the 320 x 200 picture of the video
// mode, one 16-bit Pixel565 per pixel, rows end to end with no gap.
//
// The two frames of the presentation, the whole-frame operations (the add,
// the blend, the wave copy's row stride), display memory and every captured
// picture share this geometry.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::int32_t kFrameWidth = 320;
constexpr std::int32_t kFrameHeight = 200;
constexpr std::size_t kFramePixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
constexpr std::size_t kFrameBytes = kFramePixels * 2;

static_assert(kFramePixels == 64000 && kFrameBytes == 128000, "a frame is 64000 pixels");

// The screen a frame was made for is 4:3, so its pixels are not square: each
// is (3 * 320) / (4 * 200) = 1.2 times as tall as wide.
constexpr std::int32_t kScreenShapeWidth = 4;
constexpr std::int32_t kScreenShapeHeight = 3;
