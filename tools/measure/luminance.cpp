/*
 * Works on linear light: 8-bit sRGB levels go through one shared 256-entry table, and the channels
 * are then weighed or compared. contrastRatio takes luminances worked out beforehand.
 */
#include "measure/luminance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The sRGB transfer curve undone, one entry per 8-bit level.
const std::array<double, 256>& linearLevels() {
    // Filled on the first call and kept for the run, so later pixels cost a lookup and no
    // std::pow.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // Level 10 (c = 0.0392) takes the straight part and gives 0.00304; level 11 (c =
            // 0.0431) is the first on the power curve.
            t[static_cast<std::size_t>(i)] =
                c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

}  // namespace

double relativeLuminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::array<double, 256>& lin = linearLevels();
    return 0.2126 * lin[red] + 0.7152 * lin[green] + 0.0722 * lin[blue];
}

double saturatedRed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::array<double, 256>& lin = linearLevels();
    // Pure red (255, 0, 0) gives 320; a grey has a red share of a third and gives 0.
    const double r = lin[red], g = lin[green], b = lin[blue];
    // At R / (R + G + B) >= 0.8, R - G - B >= 0.6 R: never negative.
    return r > 0 && r >= 0.8 * (r + g + b) ? (r - g - b) * 320.0 : 0.0;
}

double contrastRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}
