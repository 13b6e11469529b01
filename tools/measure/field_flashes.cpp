/*
 * Counts general and red flashes for a field-sized window at each place on the picture and reports
 * the worst place. A shown frame is turned into two tables of area sums, from which each place's
 * mean goes to its own turn state; a completed transition then goes into that place's one-second
 * window. The collector must come from makeFieldFlashes, which sizes the vectors, and frames must
 * arrive in time order, because turn states and windows carry over from frame to frame.
 */
#include "measure/field_flashes.h"

#include <cstddef>

#include "measure/area_sums.h"
#include "measure/luminance.h"

namespace {

constexpr std::size_t kPlaces = static_cast<std::size_t>(kFieldPlacesAcross) * kFieldPlacesDown;

FieldFlashFigure worstOf(const std::vector<FlashWindow>& windows) {
    FieldFlashFigure worst;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const FlashWindow& w = windows[i];
        // With no flash anywhere, the figure keeps its zeros.
        if (w.worstFlashes <= worst.flashes) continue;
        worst.flashes = w.worstFlashes;
        // Index 216 with 215 places across is x 1, y 1.
        worst.fieldX = static_cast<int>(i % kFieldPlacesAcross);
        worst.fieldY = static_cast<int>(i / kFieldPlacesAcross);
        worst.firstFrame = w.worstFirstFrame;
        worst.lastFrame = w.worstLastFrame;
    }
    return worst;
}

}  // namespace

FieldFlashes makeFieldFlashes() {
    FieldFlashes f;
    f.generalTurns.resize(kPlaces);
    f.redTurns.resize(kPlaces);
    f.general.resize(kPlaces);
    f.red.resize(kPlaces);
    return f;
}

void addShownFrame(FieldFlashes& f, const RgbImage& image, double ms, int frame) {
    const auto channel = [&](int pixel, int c) {
        return image.rgb[static_cast<std::size_t>(pixel) * 3 + static_cast<std::size_t>(c)];
    };
    AreaSums light, red;
    light.fill(
        [&](int i) { return relativeLuminance(channel(i, 0), channel(i, 1), channel(i, 2)); });
    red.fill([&](int i) { return saturatedRed(channel(i, 0), channel(i, 1), channel(i, 2)); });
    // The sums are divided by 106 x 66 = 6996 pixels, since the transition rules are set for
    // means.
    constexpr double kFieldPixels = static_cast<double>(kFieldWidth) * kFieldHeight;
    for (int y = 0; y < kFieldPlacesDown; ++y)
        for (int x = 0; x < kFieldPlacesAcross; ++x) {
            const std::size_t place =
                static_cast<std::size_t>(y) * kFieldPlacesAcross + static_cast<std::size_t>(x);
            if (completesTransition(f.generalTurns[place],
                                    light.of(x, y, kFieldWidth, kFieldHeight) / kFieldPixels,
                                    kLuminanceTransition))
                addTransition(f.general[place], ms, frame);
            if (completesTransition(f.redTurns[place],
                                    red.of(x, y, kFieldWidth, kFieldHeight) / kFieldPixels,
                                    kRedTransition))
                addTransition(f.red[place], ms, frame);
        }
    ++f.frames;
}

FieldFlashFigure worstGeneralField(const FieldFlashes& f) {
    return worstOf(f.general);
}

FieldFlashFigure worstRedField(const FieldFlashes& f) {
    return worstOf(f.red);
}
