// picture_fit.h - where the 4:3 picture goes in a window of any shape.
#pragma once

#include "graphics/frame_geometry.h"

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WholeScale {
    int x = 1;
    int y = 1;
};

// The whole multiples to scale a `sourceWidth` x `sourceHeight` picture up
// by (with nearest neighbour) before the linear pass to `rect`: the least
// that reach or pass the rect's size, so that the linear pass only shrinks,
// by less than two to one once the rect is at least the source's size, and
// blends at most one line at each edge of a source row. At least 1; at most
// what keeps the result within `largestSide` pixels each way.
inline WholeScale sharpPrescale(int sourceWidth, int sourceHeight, const PictureRect& rect,
                                int largestSide) {
    auto factor = [largestSide](int source, int target) {
        if (source <= 0) return 1;
        int f = (target + source - 1) / source;
        if (f > largestSide / source) f = largestSide / source;
        return f < 1 ? 1 : f;
    };
    return WholeScale{factor(sourceWidth, rect.width), factor(sourceHeight, rect.height)};
}

// The largest 4:3 rectangle that fits `windowWidth` x `windowHeight`,
// centred; the rest of the window is the black border.
inline PictureRect fitPicture43(int windowWidth, int windowHeight) {
    PictureRect rect{0, 0, windowWidth, windowHeight};
    constexpr int across = kScreenShapeWidth, down = kScreenShapeHeight;
    if (static_cast<long>(windowWidth) * down > static_cast<long>(windowHeight) * across) {
        rect.width = windowHeight * across / down;
        rect.x = (windowWidth - rect.width) / 2;
    } else {
        rect.height = windowWidth * down / across;
        rect.y = (windowHeight - rect.height) / 2;
    }
    return rect;
}
