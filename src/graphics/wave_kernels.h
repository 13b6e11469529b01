// wave_kernels.h - the rows of the wave copy, with a plain path and SIMD
// paths chosen like the other pixel kernels (see pixel_kernels.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

// The vertical displacements of one call: dy of every angle over two turns
// and a little more, so that a row of up to 360 columns finds its own side
// by side, and the smallest and largest dy of every run of sixteen.
struct WaveDisplacements {
    static constexpr std::size_t kWindow = 16;
    std::int16_t dy[720 + kWindow]{};
    std::int16_t windowLow[720]{};
    std::int16_t windowHigh[720]{};
    int spread = 0;  // the span of dy that nearly every window keeps within
};

// dy[k] = (cosine[k mod 360] * amp) >> 15, and the window tables.
void prepareWaveDisplacements(WaveDisplacements& table, const std::int32_t* cosine,
                              std::int32_t amp);

// For t < count (count at most 360, k below 360): with d = table.dy[k + t],
// destRow[t] = srcFirst[t + d * 320] when minDy <= d <= maxDy; otherwise
// destRow[t] is left as it was. The caller keeps the columns inside the image.
void waveRow565(Pixel565* destRow, const Pixel565* srcFirst, const WaveDisplacements& table,
                std::size_t k, std::size_t count, int minDy, int maxDy);
