/*
 * Adds up differences over pairs of frames and divides only at the end, so the figures cover all
 * pairs together rather than averaging per-frame figures.
 */
#include "measure/frame_difference.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "measure/luminance.h"

void addFramePair(FrameDifference& d, const RgbImage& a, const RgbImage& b) {
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        const double diff = std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
        d.absoluteSum += diff;
        d.squaredSum += diff * diff;
    }
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        d.luminanceSumA += relativeLuminance(a.rgb[i], a.rgb[i + 1], a.rgb[i + 2]);
        d.luminanceSumB += relativeLuminance(b.rgb[i], b.rgb[i + 1], b.rgb[i + 2]);
    }
    d.channels += static_cast<double>(a.rgb.size());
    d.pixels += static_cast<double>(a.rgb.size() / 3);
    ++d.frames;
}

double meanAbsoluteDifference(const FrameDifference& d) {
    return d.channels > 0 ? d.absoluteSum / d.channels : 0.0;
}

double psnrDb(const FrameDifference& d) {
    // Tested first because equal frames, or none added, would divide by zero below. A difference
    // of 5 in every channel gives 65025 / 25 = 2601, about 34.2 dB.
    if (d.squaredSum == 0) return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / (d.squaredSum / d.channels));
}
