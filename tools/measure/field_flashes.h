// field_flashes.h - the web's general and red flash figures (WCAG 2.3.1)
// of frames as they were shown.
//
// The field is what ten degrees of sight take in of a screen seen at about
// 30 degrees: a third of the picture's width by a third of its height,
// rounded down as the guideline's own 341 x 256 of 1024 x 768 is (106 x 66
// here; the smaller field dilutes less, so it errs on the strict side). The
// frame's pixels are 1.2 times as tall as wide on screen, which changes
// nothing: a third of the height is a third on screen too, and every pixel
// covers the same area, so a field's area-weighted value is its pixels' mean.
//
// The field takes every place on the picture, one pixel apart (215 x 135
// places): a step of more would let a flash that straddles two places be
// diluted in both, and with sums of areas a place costs four look-ups.
// Each place follows two series, frame by frame: its mean relative
// luminance (a transition: a swing of 0.1 with the darker end below 0.8) and
// its mean red of saturated red (a swing of 20); see flashes.h.
#pragma once

#include <vector>

#include "graphics/frame_geometry.h"
#include "measure/flashes.h"
#include "media/png_io.h"

constexpr int kFieldWidth = kFrameWidth / 3;
constexpr int kFieldHeight = kFrameHeight / 3;
constexpr int kFieldPlacesAcross = kFrameWidth - kFieldWidth + 1;
constexpr int kFieldPlacesDown = kFrameHeight - kFieldHeight + 1;

// At most this many general and this many red flashes in any one second.
constexpr int kMostFlashesPerSecond = 3;

struct FieldFlashes {
    std::vector<SeriesTurns> generalTurns, redTurns;  // one per place, row after row
    std::vector<FlashWindow> general, red;
    int frames = 0;
};
FieldFlashes makeFieldFlashes();
// Adds a kFrameWidth x kFrameHeight frame, shown from `ms` on; `frame` is
// its number in the capture.
void addShownFrame(FieldFlashes& flashes, const RgbImage& image, double ms, int frame);

struct FieldFlashFigure {
    int flashes = 0;  // in the worst second of the worst place
    int fieldX = 0, fieldY = 0;
    int firstFrame = 0, lastFrame = 0;  // the first and last transition of that second
};
// The first place (row after row) with the most flashes in one second.
FieldFlashFigure worstGeneralField(const FieldFlashes& flashes);
FieldFlashFigure worstRedField(const FieldFlashes& flashes);
