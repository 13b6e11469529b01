#include "media/yuv420.h"

#include <algorithm>

namespace {

constexpr double kKr = 0.2126;
constexpr double kKb = 0.0722;
constexpr double kKg = 1 - kKr - kKb;
constexpr double kLumaScale = 219.0 / 255;
constexpr double kChromaScale = 224.0 / 255;

constexpr std::int32_t fixed16(double v) {
    return static_cast<std::int32_t>(v * 65536 + (v < 0 ? -0.5 : 0.5));
}

constexpr std::int32_t kYr = fixed16(kKr * kLumaScale);
constexpr std::int32_t kYg = fixed16(kKg * kLumaScale);
constexpr std::int32_t kYb = fixed16(kKb * kLumaScale);
// Cb = (B - Y) / (2 (1 - Kb)), Cr = (R - Y) / (2 (1 - Kr)); the positive
// weight is the negated sum of the others.
constexpr std::int32_t kCbR = fixed16(-kKr / (2 * (1 - kKb)) * kChromaScale);
constexpr std::int32_t kCbG = fixed16(-kKg / (2 * (1 - kKb)) * kChromaScale);
constexpr std::int32_t kCbB = -(kCbR + kCbG);
constexpr std::int32_t kCrG = fixed16(-kKg / (2 * (1 - kKr)) * kChromaScale);
constexpr std::int32_t kCrB = fixed16(-kKb / (2 * (1 - kKr)) * kChromaScale);
constexpr std::int32_t kCrR = -(kCrG + kCrB);

}  // namespace

namespace {

std::uint8_t lumaOf(std::int32_t r, std::int32_t g, std::int32_t b) {
    return static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + (16 << 16) + 32768) >> 16);
}

// Of the sums of a 2 x 2 block's channels: two more bits to shift off.
std::uint8_t chromaOf(std::int32_t wr, std::int32_t wg, std::int32_t wb, std::int32_t r,
                      std::int32_t g, std::int32_t b) {
    return static_cast<std::uint8_t>((wr * r + wg * g + wb * b + (128 << 18) + (1 << 17)) >> 18);
}

void lumaRow(const std::uint8_t* rgb, std::size_t width, std::uint8_t* luma) {
    // Scaled-up frames repeat each pixel: a pixel like the one before it
    // has its luma.
    std::uint32_t last = 0xFFFFFFFFu;
    std::uint8_t lastLuma = 0;
    for (std::size_t x = 0; x < width; ++x, rgb += 3) {
        const std::uint32_t pixel =
            std::uint32_t{rgb[0]} | std::uint32_t{rgb[1]} << 8 | std::uint32_t{rgb[2]} << 16;
        if (pixel != last) {
            last = pixel;
            lastLuma = lumaOf(rgb[0], rgb[1], rgb[2]);
        }
        luma[x] = lastLuma;
    }
}

void chromaRow(const std::uint8_t* top, const std::uint8_t* bottom, std::size_t width,
               std::uint8_t* cb, std::uint8_t* cr) {
    for (std::size_t x = 0; x + 1 < width; x += 2) {
        const std::size_t at = x * 3;
        auto sum = [&](std::size_t c) {
            return std::int32_t{top[at + c]} + top[at + 3 + c] + bottom[at + c] +
                   bottom[at + 3 + c];
        };
        const std::int32_t r = sum(0), g = sum(1), b = sum(2);
        cb[x / 2] = chromaOf(kCbR, kCbG, kCbB, r, g, b);
        cr[x / 2] = chromaOf(kCrR, kCrG, kCrB, r, g, b);
    }
}

}  // namespace

void yuv420From(const RgbImage& image, std::vector<std::uint8_t>& planes) {
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    const std::size_t lumaBytes = width * height;
    planes.resize(lumaBytes + lumaBytes / 2);
    std::uint8_t* luma = planes.data();
    std::uint8_t* cb = luma + lumaBytes;
    std::uint8_t* cr = cb + lumaBytes / 4;
    const std::size_t rowBytes = width * 3;
    const std::size_t chromaWidth = width / 2;
    auto row = [&](std::size_t y) { return image.rgb.data() + y * rowBytes; };
    auto sameRow = [&](std::size_t a, std::size_t b) {
        return std::equal(row(a), row(a) + rowBytes, row(b));
    };
    // A row (or pair of rows) the same as the one before has the same
    // values: copied, as most of a scaled-up frame's are.
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* out = luma + y * width;
        if (y > 0 && sameRow(y, y - 1))
            std::copy(out - width, out, out);
        else
            lumaRow(row(y), width, out);
    }
    for (std::size_t y = 0; y + 1 < height; y += 2) {
        std::uint8_t* outCb = cb + (y / 2) * chromaWidth;
        std::uint8_t* outCr = cr + (y / 2) * chromaWidth;
        if (y > 0 && sameRow(y, y - 2) && sameRow(y + 1, y - 1)) {
            std::copy(outCb - chromaWidth, outCb, outCb);
            std::copy(outCr - chromaWidth, outCr, outCr);
        } else {
            chromaRow(row(y), row(y + 1), width, outCb, outCr);
        }
    }
}
