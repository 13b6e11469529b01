// frame_measures.h - figures taken from captured frames: flashes per area,
// high-frequency energy, and the contrast of the scroller's text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "measure/flashes.h"
#include "media/png_io.h"
#include "sequence/scene_motion.h"

// Flashes by area, frame after frame. Four kinds of area: the four
// quarters of the screen; every area of a quarter's size (160 x 100) on a
// 20-pixel grid; every area of a ten-degree field (field_flashes.h) on a
// 10-pixel grid; and,
// for a screen seen from closer, every area of 40 x 25 on a 5-pixel grid. Each
// area is counted two ways: by its mean luminance, and by its pixels (a
// transition of the area when a quarter of its pixels complete one in the
// same frame, the guideline's share of the field).
enum class AreaKind { quarter, quarterSized, field, small };
struct FlashArea {
    AreaKind kind = AreaKind::quarter;
    int x = 0, y = 0, width = 0, height = 0;
    SeriesTurns meanTurns;
    std::vector<int> meanTransitions, pixelTransitions;
};
struct FlashAreas {
    std::vector<FlashArea> areas;
    std::vector<SeriesTurns> pixels;
    int frames = 0;
};
FlashAreas makeFlashAreas();
void addFrameToAreas(const std::vector<double>& luminance, FlashAreas& areas);
struct AreaFlashFigure {
    FlashFigure figure;
    const FlashArea* area = nullptr;
};
AreaFlashFigure worstArea(const FlashAreas& areas, AreaKind kind, bool byPixels,
                          double framesPerSecond);

// Mean squared difference between a pixel and the mean of its four
// neighbours, per channel on 8-bit levels: a checkerboard of two levels
// d apart gives d squared.
double highFrequencyEnergy(const RgbImage& frame);

// Where a text line's letters are: their cores (the pixels at half the
// line's brightest or more) and their surroundings (black pixels of the line
// within four pixels of a core), on a grid four pixels larger on each side.
// The scroller moves 4 pixels a frame and the scene keeps what it drew, so
// each line leaves copies of itself to its right; surroundings that none of
// its last ten copies covers are told apart as clear.
struct TextRoles {
    int width = 0, height = 0;  // the grid's
    std::vector<char> role;     // 'c' core, 'r' surroundings, 'a' clear surroundings, 0 neither
};
TextRoles textRolesOf(const Surface& line);

// The contrast of the text lines visible in a frame (drawn at `places`)
// against their surroundings: for each line with enough of its letters on
// screen, (lighter + 0.05) / (darker + 0.05) of the mean luminance of the
// cores and of the surroundings (all of them, or only the clear ones). The
// lowest over the lines; 0 when no line is visible.
struct TextContrast {
    double all = 0, clear = 0;
};
TextContrast textContrast(const std::vector<double>& luminance, const ScenePlaces& places,
                          const std::vector<TextRoles>& lines);
