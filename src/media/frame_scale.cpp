#include "media/frame_scale.h"

#include <algorithm>
#include <climits>

#include "graphics/frame_geometry.h"
#include "platform/picture_fit.h"

namespace {

// floor(a / b) for b > 0 and any a.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Linear taps over the source as if it had first been scaled up `multiple`
// times with nearest neighbour (1: the source itself).
std::vector<ScaleTap> linearTaps(int sourceSize, int outputSize, int multiple) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(outputSize));
    const std::int64_t virtualSize = std::int64_t{sourceSize} * multiple;
    for (int x = 0; x < outputSize; ++x) {
        // The centre of output pixel x in the virtual source, less half a
        // pixel, to the nearest 1/256 of a pixel: (x + 0.5) * virtual / output - 0.5.
        const std::int64_t at =
            floorDivide(((2 * std::int64_t{x} + 1) * virtualSize - outputSize) * 256 + outputSize,
                        2 * std::int64_t{outputSize});
        const std::int64_t left = floorDivide(at, 256);
        auto sourceOf = [&](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, 0, virtualSize - 1) / multiple);
        };
        ScaleTap& tap = taps[static_cast<std::size_t>(x)];
        tap.first = sourceOf(left);
        tap.second = sourceOf(left + 1);
        tap.secondWeight = tap.first == tap.second ? 0 : static_cast<int>(at - left * 256);
    }
    return taps;
}

std::vector<ScaleTap> nearestTaps(int sourceSize, int outputSize) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(outputSize));
    for (int x = 0; x < outputSize; ++x) {
        const auto source = static_cast<int>((2 * std::int64_t{x} + 1) * sourceSize /
                                             (2 * std::int64_t{outputSize}));
        taps[static_cast<std::size_t>(x)] = ScaleTap{source, source, 0};
    }
    return taps;
}

}  // namespace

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

namespace {

// Rows that sample the same source rows with the same weight are the same
// row: made once and copied (most of them, when scaling up). With no weight
// on the second row, only the first one counts.
bool sameSamples(const ScaleTap& a, const ScaleTap& b) {
    return a.first == b.first && a.secondWeight == b.secondWeight &&
           (a.secondWeight == 0 || a.second == b.second);
}

// Which source rows the output rows read.
std::vector<bool> rowsRead(const std::vector<ScaleTap>& rows, int sourceHeight) {
    std::vector<bool> read(static_cast<std::size_t>(sourceHeight), false);
    for (const ScaleTap& t : rows) {
        read[static_cast<std::size_t>(t.first)] = true;
        if (t.secondWeight != 0) read[static_cast<std::size_t>(t.second)] = true;
    }
    return read;
}

// The rule: every source row scaled across first, kept at 256 times its
// value, then each output row blended from two of those, with the one
// rounding at the end.
void scaleBlending(const RgbImage& source, const std::vector<ScaleTap>& columns,
                   const std::vector<ScaleTap>& rows, RgbImage& out) {
    const auto rowValues = static_cast<std::size_t>(out.width) * 3;
    const std::vector<bool> read = rowsRead(rows, source.height);
    std::vector<std::uint16_t> across(static_cast<std::size_t>(source.height) * rowValues);
    for (int y = 0; y < source.height; ++y) {
        if (!read[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* in = source.rgb.data() + static_cast<std::size_t>(y) *
                                                         static_cast<std::size_t>(source.width) * 3;
        std::uint16_t* row = across.data() + static_cast<std::size_t>(y) * rowValues;
        for (int x = 0; x < out.width; ++x) {
            const ScaleTap& t = columns[static_cast<std::size_t>(x)];
            const std::uint8_t* a = in + static_cast<std::size_t>(t.first) * 3;
            const std::uint8_t* b = in + static_cast<std::size_t>(t.second) * 3;
            for (int c = 0; c < 3; ++c)
                row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint16_t>(a[c] * (256 - t.secondWeight) +
                                               b[c] * t.secondWeight);
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const ScaleTap& t = rows[static_cast<std::size_t>(y)];
        std::uint8_t* o = out.rgb.data() + static_cast<std::size_t>(y) * rowValues;
        if (y > 0 && sameSamples(t, rows[static_cast<std::size_t>(y) - 1])) {
            std::copy(o - rowValues, o, o);
            continue;
        }
        const std::uint16_t* a = across.data() + static_cast<std::size_t>(t.first) * rowValues;
        const std::uint16_t* b = across.data() + static_cast<std::size_t>(t.second) * rowValues;
        const auto wa = static_cast<std::uint32_t>(256 - t.secondWeight);
        const auto wb = static_cast<std::uint32_t>(t.secondWeight);
        for (std::size_t i = 0; i < rowValues; ++i)
            o[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * wb + 32768) >> 16);
    }
}

// The same bits where no column blends (nearest across, and sharp at a
// whole multiple of the width, as every --scale is): a row scaled across
// is 256 times source bytes, so it is kept as those bytes, a row with no
// weight on its second source row is one of them as it is, and a blended
// one is (256 A wa + 256 B wb + 32768) >> 16 = (A wa + B wb + 128) >> 8.
void scalePickingColumns(const RgbImage& source, const std::vector<ScaleTap>& columns,
                         const std::vector<ScaleTap>& rows, RgbImage& out) {
    const auto rowValues = static_cast<std::size_t>(out.width) * 3;
    const std::vector<bool> read = rowsRead(rows, source.height);
    std::vector<std::uint8_t> across(static_cast<std::size_t>(source.height) * rowValues);
    for (int y = 0; y < source.height; ++y) {
        if (!read[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* in = source.rgb.data() + static_cast<std::size_t>(y) *
                                                         static_cast<std::size_t>(source.width) * 3;
        std::uint8_t* row = across.data() + static_cast<std::size_t>(y) * rowValues;
        for (const ScaleTap& t : columns) {
            const std::uint8_t* a = in + static_cast<std::size_t>(t.first) * 3;
            row[0] = a[0];
            row[1] = a[1];
            row[2] = a[2];
            row += 3;
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const ScaleTap& t = rows[static_cast<std::size_t>(y)];
        std::uint8_t* o = out.rgb.data() + static_cast<std::size_t>(y) * rowValues;
        const std::uint8_t* a = across.data() + static_cast<std::size_t>(t.first) * rowValues;
        if (y > 0 && sameSamples(t, rows[static_cast<std::size_t>(y) - 1])) {
            std::copy(o - rowValues, o, o);
        } else if (t.secondWeight == 0) {
            std::copy(a, a + rowValues, o);
        } else {
            const std::uint8_t* b = across.data() + static_cast<std::size_t>(t.second) * rowValues;
            const auto wa = static_cast<std::uint16_t>(256 - t.secondWeight);
            const auto wb = static_cast<std::uint16_t>(t.secondWeight);
            // At most 255 * 256 + 128: within 16 bits.
            for (std::size_t i = 0; i < rowValues; ++i)
                o[i] = static_cast<std::uint8_t>(
                    static_cast<std::uint16_t>(a[i] * wa + b[i] * wb + 128) >> 8);
        }
    }
}

}  // namespace

RgbImage scaleRgb(const RgbImage& source, int width, int height, DisplayScaling scaling) {
    RgbImage out{width, height, {}};
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
    const std::vector<ScaleTap> columns = scaleTaps(source.width, width, scaling);
    const std::vector<ScaleTap> rows = scaleTaps(source.height, height, scaling);
    out.rgb.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(width) * 3);
    const bool columnsPick = std::all_of(columns.begin(), columns.end(),
                                         [](const ScaleTap& t) { return t.secondWeight == 0; });
    if (columnsPick)
        scalePickingColumns(source, columns, rows, out);
    else
        scaleBlending(source, columns, rows, out);
    return out;
}

FrameShape windowShape(int scale, DisplayScaling scaling) {
    return FrameShape{kFrameWidth * scale, kFrameWidth * scale * 3 / 4, scaling};
}

RgbImage shapedFrame(const std::uint16_t* pixels565, FrameShape shape) {
    RgbImage frame = rgbFrom565(pixels565, kFrameWidth, kFrameHeight);
    if (shape.width <= 0 || shape.height <= 0) return frame;
    return scaleRgb(frame, shape.width, shape.height, shape.scaling);
}
