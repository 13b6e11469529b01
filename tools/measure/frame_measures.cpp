/*
 * Takes three kinds of figures from captured frames. For flashes, a set of areas is made once,
 * each frame's luminance updates the pixel and area series, and the worst area is picked at the
 * end. Fine detail is scored from a single frame. For text, a line's picture is first mapped into
 * letter cores and surroundings, and that map is then laid over a frame's luminance at the line's
 * position to get a contrast. Frames must be added in order and without gaps, since the frame
 * count serves as the clock for flashes.
 */
#include "measure/frame_measures.h"

#include <algorithm>
#include <cstdint>

#include "graphics/frame_geometry.h"
#include "measure/area_sums.h"
#include "measure/field_flashes.h"
#include "measure/luminance.h"

namespace {

// Margin around a text line, in pixels: both the reach of a letter's surroundings and the offset
// between line and grid coordinates.
constexpr int kRing = 4;

// A picture pixel's brightness, 0..3 (the three channels at their maxima).
double strength(Pixel565 p) {
    // Each channel is divided by its own maximum, 31, 63 or 31, so that green's extra bit does not
    // weigh more.
    return (p >> 11) / 31.0 + ((p >> 5) & 63) / 63.0 + (p & 31) / 31.0;
}

}  // namespace

FlashAreas makeFlashAreas() {
    FlashAreas a;
    auto grid = [&](AreaKind kind, int w, int h, int stepX, int stepY) {
        for (int y = 0; y + h <= kFrameHeight; y += stepY)
            for (int x = 0; x + w <= kFrameWidth; x += stepX) {
                FlashArea area;
                area.kind = kind;
                area.x = x;
                area.y = y;
                area.width = w;
                area.height = h;
                a.areas.push_back(area);
            }
    };
    // These give 4, 54, 308 and 2052 areas; places where the area would stick out of the frame are
    // left out.
    grid(AreaKind::quarter, 160, 100, 160, 100);
    grid(AreaKind::quarterSized, 160, 100, 20, 20);
    grid(AreaKind::field, kFieldWidth, kFieldHeight, 10, 10);
    grid(AreaKind::small, 40, 25, 5, 5);
    a.pixels.resize(kFrameWidth * kFrameHeight);
    return a;
}

void addFrameToAreas(const std::vector<double>& luminance, FlashAreas& a) {
    std::vector<char> turned(luminance.size());
    for (std::size_t i = 0; i < luminance.size(); ++i)
        turned[i] = completesTransition(a.pixels[i], luminance[i]);
    AreaSums light, turns;
    light.fill([&](int i) { return luminance[static_cast<std::size_t>(i)]; });
    turns.fill([&](int i) { return static_cast<double>(turned[static_cast<std::size_t>(i)]); });
    for (FlashArea& area : a.areas) {
        const double pixels = area.width * area.height;
        if (completesTransition(area.meanTurns,
                                light.of(area.x, area.y, area.width, area.height) / pixels))
            area.meanTransitions.push_back(a.frames);
        // A 40 x 25 area needs 250 of its 1000 pixels to turn in this very frame; rises and falls
        // count alike.
        if (turns.of(area.x, area.y, area.width, area.height) >= pixels / 4)
            area.pixelTransitions.push_back(a.frames);
    }
    ++a.frames;
}

AreaFlashFigure worstArea(const FlashAreas& areas, AreaKind kind, bool byPixels,
                          double framesPerSecond) {
    AreaFlashFigure worst;
    for (const FlashArea& area : areas.areas) {
        if (area.kind != kind) continue;
        const FlashFigure f = worstFlashSecond(
            byPixels ? area.pixelTransitions : area.meanTransitions, framesPerSecond);
        // The first area of the kind is taken even without flashes, so `area` is null only when
        // there is none of that kind. It points into `areas`, which must outlive the result.
        if (worst.area == nullptr || f.flashesPerSecond > worst.figure.flashesPerSecond)
            worst = {f, &area};
    }
    return worst;
}

double highFrequencyEnergy(const RgbImage& frame) {
    const int w = frame.width, h = frame.height;
    auto level = [&](int x, int y, int c) {
        return static_cast<double>(frame.rgb[static_cast<std::size_t>((y * w + x) * 3 + c)]);
    };
    double sum = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = level(x, y, c) - (level(x - 1, y, c) + level(x + 1, y, c) +
                                                   level(x, y - 1, c) + level(x, y + 1, c)) /
                                                      4.0;
                sum += d * d;
            }
    return sum / (static_cast<double>((w - 2) * (h - 2)) * 3.0);
}

TextRoles textRolesOf(const Surface& line) {
    TextRoles t;
    if (line.pixels == nullptr) return t;
    t.width = line.width + 2 * kRing;
    t.height = line.height + 2 * kRing;
    t.role.assign(static_cast<std::size_t>(t.width * t.height), 0);
    double brightest = 0;
    for (int i = 0; i < line.width * line.height; ++i)
        brightest = std::max(brightest, strength(line.pixels[i]));
    // Outside the line reads as black, so the margin of the grid can count as surroundings.
    auto own = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= line.width || y >= line.height) return 0.0;
        return strength(line.pixels[y * line.width + x]);
    };
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x) {
            if (own(x, y) < brightest * 0.5) continue;
            for (int dy = -kRing; dy <= kRing; ++dy)
                for (int dx = -kRing; dx <= kRing; ++dx) {
                    // The margin keeps this index inside the grid even for a core on the line's
                    // edge.
                    char& r = t.role[static_cast<std::size_t>((y + dy + kRing) * t.width + x + dx +
                                                              kRing)];
                    // Lit pixels below half brightness stay 0 and belong to neither side.
                    if (r == 0 && own(x + dx, y + dy) == 0) r = 'r';
                }
        }
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (own(x, y) >= brightest * 0.5)
                t.role[static_cast<std::size_t>((y + kRing) * t.width + x + kRing)] = 'c';
    constexpr int kCopies = 10, kStep = 4;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            char& r = t.role[static_cast<std::size_t>(y * t.width + x)];
            bool covered = false;
            // Copy j lies 4j pixels to the right, so it covers this place if the line is lit 4j
            // pixels to the left. For column 30 of the line, columns 26, 22 and so on are tried;
            // from the eighth copy on they fall outside and read as black.
            for (int j = 1; j <= kCopies && !covered; ++j)
                covered = own(x - kRing - j * kStep, y - kRing) > 0;
            if (r == 'r' && !covered) r = 'a';
        }
    return t;
}

TextContrast textContrast(const std::vector<double>& luminance, const ScenePlaces& places,
                          const std::vector<TextRoles>& lines) {
    constexpr int kEnoughCorePixels = 150;
    TextContrast lowest;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const TextRoles& t = lines[line];
        const int x0 = places.textX[line] - kRing, y0 = places.textY[line] - kRing;
        if (t.role.empty() || x0 >= kFrameWidth || x0 + t.width <= 0) continue;
        double coreSum = 0, ringSum = 0, clearSum = 0;
        int cores = 0, rings = 0, clears = 0;
        // Clips the grid to the frame: a line at x -20 starts at grid column 24.
        for (int y = std::max(0, -y0); y < t.height && y0 + y < kFrameHeight; ++y)
            for (int x = std::max(0, -x0); x < t.width && x0 + x < kFrameWidth; ++x) {
                const char r = t.role[static_cast<std::size_t>(y * t.width + x)];
                if (r == 0) continue;
                const double l =
                    luminance[static_cast<std::size_t>((y0 + y) * kFrameWidth + x0 + x)];
                if (r == 'c') {
                    coreSum += l;
                    ++cores;
                    continue;
                }
                ringSum += l;
                ++rings;
                if (r == 'a') {
                    clearSum += l;
                    ++clears;
                }
            }
        // The last two tests also prevent a division by zero below.
        if (cores < kEnoughCorePixels || rings == 0 || clears == 0) continue;
        const double all = contrastRatio(coreSum / cores, ringSum / rings);
        const double clear = contrastRatio(coreSum / cores, clearSum / clears);
        // A contrast ratio is at least 1, so 0 can stand for no line yet. The two minima may come
        // from different lines.
        lowest.all = lowest.all == 0 ? all : std::min(lowest.all, all);
        lowest.clear = lowest.clear == 0 ? clear : std::min(lowest.clear, clear);
    }
    return lowest;
}
