// area_sums.h - sums of a per-pixel value over any rectangle of a frame in
// four look-ups (a summed-area table).
#pragma once

#include <cstddef>
#include <vector>

#include "graphics/frame_geometry.h"

struct AreaSums {
    // at(x, y): the sum over the pixels left of x and above y.
    std::vector<double> sums =
        std::vector<double>(static_cast<std::size_t>((kFrameWidth + 1) * (kFrameHeight + 1)), 0.0);
    double& at(int x, int y) { return sums[static_cast<std::size_t>(y * (kFrameWidth + 1) + x)]; }
    // `value(i)` for pixel i = y * kFrameWidth + x.
    template <typename Value>
    void fill(Value value) {
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                at(x + 1, y + 1) =
                    value(y * kFrameWidth + x) + at(x, y + 1) + at(x + 1, y) - at(x, y);
    }
    double of(int x, int y, int width, int height) {
        const int x1 = x + width, y1 = y + height;
        return at(x1, y1) - at(x, y1) - at(x1, y) + at(x, y);
    }
};
