#include "graphics/picture_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// floor(a / b) for b > 0 and any a.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where each channel's byte sits in an output pixel of `Bytes` bytes (and
// the alpha byte of a four-byte one).
struct ChannelPlaces {
    std::size_t red = 0, green = 1, blue = 2, alpha = 3;
};

ChannelPlaces placesOf(ScaledLayout layout) {
    if (layout == ScaledLayout::Rgb24) return ChannelPlaces{0, 1, 2, 3};
    // Alpha 0xFF, red 1, green 2, blue 3.
    const std::uint32_t word = layout == ScaledLayout::Argb8888 ? 0xFF010203u : 0xFF030201u;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    ChannelPlaces places;
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[i] == 1) places.red = i;
        if (bytes[i] == 2) places.green = i;
        if (bytes[i] == 3) places.blue = i;
        if (bytes[i] == 0xFF) places.alpha = i;
    }
    return places;
}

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

std::uint8_t* outputRow(const ScaledPixels& out, int y) {
    return out.bytes + static_cast<std::size_t>(y) * out.pitchBytes;
}

// The rule: every source row scaled across first, kept at 256 times its
// value, then each output row blended from two of those, with the one
// rounding at the end. (An alpha byte is 255 throughout: 255 * 256 across,
// and (255 * 65536 + 32768) >> 16 is 255 again.)
template <std::size_t Bytes>
void scaleBlending(const std::uint8_t* rgb, int sourceWidth, int sourceHeight,
                   const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                   const ScaledPixels& out, ChannelPlaces places,
                   std::vector<std::uint16_t>& across) {
    const std::size_t rowValues = static_cast<std::size_t>(out.width) * Bytes;
    const std::vector<bool> read = rowsRead(rows, sourceHeight);
    across.resize(static_cast<std::size_t>(sourceHeight) * rowValues);
    for (int y = 0; y < sourceHeight; ++y) {
        if (!read[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* in =
            rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(sourceWidth) * 3;
        std::uint16_t* row = across.data() + static_cast<std::size_t>(y) * rowValues;
        for (const ScaleTap& t : columns) {
            const std::uint8_t* a = in + static_cast<std::size_t>(t.first) * 3;
            const std::uint8_t* b = in + static_cast<std::size_t>(t.second) * 3;
            const int wa = 256 - t.secondWeight, wb = t.secondWeight;
            row[places.red] = static_cast<std::uint16_t>(a[0] * wa + b[0] * wb);
            row[places.green] = static_cast<std::uint16_t>(a[1] * wa + b[1] * wb);
            row[places.blue] = static_cast<std::uint16_t>(a[2] * wa + b[2] * wb);
            if (Bytes == 4) row[places.alpha] = 255 * 256;
            row += Bytes;
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const ScaleTap& t = rows[static_cast<std::size_t>(y)];
        std::uint8_t* o = outputRow(out, y);
        if (y > 0 && sameSamples(t, rows[static_cast<std::size_t>(y) - 1])) {
            std::memcpy(o, outputRow(out, y - 1), rowValues);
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
template <std::size_t Bytes>
void scalePickingColumns(const std::uint8_t* rgb, int sourceWidth, int sourceHeight,
                         const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                         const ScaledPixels& out, ChannelPlaces places,
                         std::vector<std::uint8_t>& across) {
    const std::size_t rowValues = static_cast<std::size_t>(out.width) * Bytes;
    const std::vector<bool> read = rowsRead(rows, sourceHeight);
    across.resize(static_cast<std::size_t>(sourceHeight) * rowValues);
    for (int y = 0; y < sourceHeight; ++y) {
        if (!read[static_cast<std::size_t>(y)]) continue;
        const std::uint8_t* in =
            rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(sourceWidth) * 3;
        std::uint8_t* row = across.data() + static_cast<std::size_t>(y) * rowValues;
        for (const ScaleTap& t : columns) {
            const std::uint8_t* a = in + static_cast<std::size_t>(t.first) * 3;
            row[places.red] = a[0];
            row[places.green] = a[1];
            row[places.blue] = a[2];
            if (Bytes == 4) row[places.alpha] = 255;
            row += Bytes;
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const ScaleTap& t = rows[static_cast<std::size_t>(y)];
        std::uint8_t* o = outputRow(out, y);
        const std::uint8_t* a = across.data() + static_cast<std::size_t>(t.first) * rowValues;
        if (y > 0 && sameSamples(t, rows[static_cast<std::size_t>(y) - 1])) {
            std::memcpy(o, outputRow(out, y - 1), rowValues);
        } else if (t.secondWeight == 0) {
            std::memcpy(o, a, rowValues);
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

template <std::size_t Bytes>
void scaleIn(const std::uint8_t* rgb, int sourceWidth, int sourceHeight,
             const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
             const ScaledPixels& out, ScaleScratch& scratch) {
    const ChannelPlaces places = placesOf(out.layout);
    const bool columnsPick = std::all_of(columns.begin(), columns.end(),
                                         [](const ScaleTap& t) { return t.secondWeight == 0; });
    if (columnsPick)
        scalePickingColumns<Bytes>(rgb, sourceWidth, sourceHeight, columns, rows, out, places,
                                   scratch.picked);
    else
        scaleBlending<Bytes>(rgb, sourceWidth, sourceHeight, columns, rows, out, places,
                             scratch.blended);
}

}  // namespace

std::vector<ScaleTap> linearTaps(int sourceSize, int outputSize, int multiple) {
    if (sourceSize <= 0 || outputSize <= 0) return {};
    multiple = std::max(1, multiple);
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
    if (sourceSize <= 0 || outputSize <= 0) return {};
    std::vector<ScaleTap> taps(static_cast<std::size_t>(outputSize));
    for (int x = 0; x < outputSize; ++x) {
        const auto source = static_cast<int>((2 * std::int64_t{x} + 1) * sourceSize /
                                             (2 * std::int64_t{outputSize}));
        taps[static_cast<std::size_t>(x)] = ScaleTap{source, source, 0};
    }
    return taps;
}

void scalePixels(const std::uint8_t* rgb, int sourceWidth, int sourceHeight,
                 const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                 const ScaledPixels& out, ScaleScratch& scratch) {
    if (out.width <= 0 || out.height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    if (columns.size() != static_cast<std::size_t>(out.width) ||
        rows.size() != static_cast<std::size_t>(out.height))
        return;
    if (out.layout == ScaledLayout::Rgb24)
        scaleIn<3>(rgb, sourceWidth, sourceHeight, columns, rows, out, scratch);
    else
        scaleIn<4>(rgb, sourceWidth, sourceHeight, columns, rows, out, scratch);
}
