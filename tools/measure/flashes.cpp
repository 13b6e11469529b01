/*
 * Finds swings in a series of values and counts how many pairs of them fall within one second.
 * completesTransition follows one series value by value; the transitions it reports feed
 * addTransition, which keeps those of the last second and the highest count so far. The state
 * lives with the caller, one per series, and the times must not go backwards.
 */
#include "measure/flashes.h"

#include <algorithm>

namespace {

// Just under 1000: times made from frame numbers carry rounding errors, and
// a span of exactly a second must not slip into it by one of them.
constexpr double kSecondMs = 1000.0 - 1e-6;

}  // namespace

bool completesTransition(SeriesTurns& t, double v, const TransitionRule& rule) {
    if (!t.started) {
        t = SeriesTurns{};
        t.started = true;
        t.low = t.high = t.turn = v;
        return false;
    }
    if (t.direction == 0) {
        t.low = std::min(t.low, v);
        t.high = std::max(t.high, v);
        if (t.high - t.low < rule.change) return false;
        // The swing reaches `change` only through the new value, so that value is now the low or
        // the high and tells the direction.
        t.direction = v == t.high ? 1 : -1;
        t.turn = v;
        // A first rise has its darker end behind it; a first fall, at v or below.
        if (t.direction > 0) return t.low < rule.darkerBelow;
        t.fallPending = v >= rule.darkerBelow;
        return !t.fallPending;
    }
    if (t.direction > 0) {
        if (v > t.turn) {
            t.turn = v;
            return false;
        }
        if (t.turn - v < rule.change) return false;
        t.direction = -1;
        t.turn = v;
        // With the 0.8 limit, a fall from 1.0 to 0.85 waits here; it counts once it reaches 0.78,
        // or never if the series turns up first.
        t.fallPending = v >= rule.darkerBelow;
        return !t.fallPending;
    }
    if (v < t.turn) {
        t.turn = v;
        if (t.fallPending && v < rule.darkerBelow) {
            t.fallPending = false;
            return true;
        }
        return false;
    }
    if (v - t.turn < rule.change) return false;
    // `turn` is the lowest point of the fall just ended, the darker end of this rise.
    const bool counted = t.turn < rule.darkerBelow;
    t.direction = 1;
    t.turn = v;
    t.fallPending = false;
    return counted;
}

std::vector<int> flashTransitions(const std::vector<double>& series, const TransitionRule& rule) {
    std::vector<int> frames;
    SeriesTurns turns;
    for (std::size_t i = 0; i < series.size(); ++i)
        if (completesTransition(turns, series[i], rule)) frames.push_back(static_cast<int>(i));
    return frames;
}

void addTransition(FlashWindow& w, double ms, int frame) {
    std::vector<FlashWindow::Transition>& last = w.lastSecond;
    const auto stillIn =
        std::find_if(last.begin(), last.end(),
                     [&](const FlashWindow::Transition& t) { return ms - t.ms < kSecondMs; });
    last.erase(last.begin(), stillIn);
    last.push_back({ms, frame});
    // Seven transitions make three flashes; the odd one has no partner yet.
    const int flashes = static_cast<int>(last.size()) / 2;
    if (flashes > w.worstFlashes) {
        w.worstFlashes = flashes;
        w.worstFirstFrame = last.front().frame;
        w.worstLastFrame = frame;
    }
}

FlashFigure worstFlashSecond(const std::vector<int>& transitionFrames, double framesPerSecond) {
    FlashWindow w;
    for (int frame : transitionFrames) addTransition(w, frame * 1000.0 / framesPerSecond, frame);
    return {w.worstFlashes, w.worstFirstFrame};
}
