#include "measure/flashes.h"

#include <algorithm>

namespace {

constexpr double kChange = 0.1;
constexpr double kBrightState = 0.8;

}  // namespace

bool completesTransition(LuminanceTurns& t, double v) {
    if (!t.started) {
        t = {true, 0, v, v, v};
        return false;
    }
    if (t.direction == 0) {
        t.low = std::min(t.low, v);
        t.high = std::max(t.high, v);
        if (t.high - t.low < kChange) return false;
        t.direction = v == t.high ? 1 : -1;
        t.turn = v;
        return t.low < kBrightState;
    }
    if (t.direction > 0) {
        if (v > t.turn) {
            t.turn = v;
            return false;
        }
        if (t.turn - v < kChange) return false;
        t.direction = -1;
        t.turn = v;
        return v < kBrightState;
    }
    if (v < t.turn) {
        t.turn = v;
        return false;
    }
    if (v - t.turn < kChange) return false;
    const bool counted = t.turn < kBrightState;
    t.direction = 1;
    t.turn = v;
    return counted;
}

std::vector<int> flashTransitions(const std::vector<double>& luminance) {
    std::vector<int> frames;
    LuminanceTurns turns;
    for (std::size_t i = 0; i < luminance.size(); ++i)
        if (completesTransition(turns, luminance[i])) frames.push_back(static_cast<int>(i));
    return frames;
}

FlashFigure worstFlashSecond(const std::vector<int>& t, int framesPerSecond) {
    FlashFigure worst;
    std::size_t first = 0;
    for (std::size_t last = 0; last < t.size(); ++last) {
        while (t[last] - t[first] >= framesPerSecond) ++first;
        const int flashes = static_cast<int>(last - first + 1) / 2;
        if (flashes > worst.flashesPerSecond) {
            worst.flashesPerSecond = flashes;
            worst.firstFrame = t[first];
        }
    }
    return worst;
}
