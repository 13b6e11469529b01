// picture_shape.h - the size of the bright shape in a picture, from its
// second moments, so that a round shape measures the same however its edge
// falls on the pixel grid.
#pragma once

#include "common/pixel_aspect.h"
#include "graphics/surface.h"

struct ShapeSize {
    double widthPixels = 0;   // of a filled ellipse with the same moments
    double heightPixels = 0;  // in picture rows
    double onScreenHeightOverWidth() const {
        return widthPixels == 0 ? 0 : heightPixels * kPixelAspect / widthPixels;
    }
};

// Of the pixels whose channels' sum (each 0..1) exceeds `threshold`.
ShapeSize shapeSize(const Surface& picture, double threshold);
