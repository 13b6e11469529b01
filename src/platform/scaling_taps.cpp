#include "platform/scaling_taps.h"

#include <climits>

#include "platform/picture_fit.h"

std::vector<ScaleTap> scaleTaps(int sourceSize, int outputSize, DisplayScaling scaling) {
    if (sourceSize <= 0 || outputSize <= 0) return {};
    switch (scaling) {
        case DisplayScaling::Nearest:
            return nearestTaps(sourceSize, outputSize);
        case DisplayScaling::Smooth:
            return linearTaps(sourceSize, outputSize, 1);
        case DisplayScaling::Sharp:
            break;
    }
    const PictureRect target{0, 0, outputSize, outputSize};
    const WholeScale multiple = sharpPrescale(sourceSize, sourceSize, target, INT_MAX);
    return linearTaps(sourceSize, outputSize, multiple.x);
}
