// fade.h - a whole frame made darker by a fixed share, rounded to nearest.
//
// Usage:
//     fadeFrame(scene.pixels, kFramePixels, 120);   // each channel at 120/128
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

// Each channel c of the `count` pixels becomes (c * keep + 64) >> 7: `keep`
// 128ths of it, rounded to nearest (so 1 stays 1 from a keep of 64 up, where
// the blend's truncation takes it to 0). `keep` is 0..128; 128 leaves every
// pixel as it is, 0 makes it black.
void fadeFrame(Pixel565* pixels, std::size_t count, std::int32_t keep);
