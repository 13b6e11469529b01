#include "media/rgb_image.h"

#include <cstring>

namespace {

std::uint8_t widen5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

// A 5:6:5 pixel's widened channels come apart by its two bytes: red and
// green's top bits from the high byte, green's low bits and blue from the
// low byte (green widened is (g << 2) | (g >> 4), and g >> 4 is in the high
// byte), so each byte looks up its share and the two are ORed. The shares
// are laid out so that a 32-bit word copied to memory puts red, green and
// blue in its first three bytes, whatever this CPU's byte order.
struct Split565 {
    std::uint32_t high[256];
    std::uint32_t low[256];
};

Split565 makeSplit565() {
    const std::uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    const bool littleEndian = first == 1;
    auto place = [&](unsigned red, unsigned green, unsigned blue) {
        return littleEndian ? red | green << 8 | blue << 16 : red << 24 | green << 16 | blue << 8;
    };
    Split565 split{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned greenTop = byte & 7;
        split.high[byte] = place(widen5(byte >> 3), (greenTop << 5) | (greenTop >> 1), 0);
        split.low[byte] = place(0, (byte >> 5) << 2, widen5(byte & 31));
    }
    return split;
}

}  // namespace

void rgbRowFrom565(const std::uint16_t* pixels, std::size_t count, std::uint8_t* out) {
    static const Split565 split = makeSplit565();
    if (count == 0) return;
    auto rgbOf = [&](std::uint16_t p) { return split.high[p >> 8] | split.low[p & 255]; };
    // Four bytes a pixel, the fourth overwritten by the next pixel's red.
    for (std::size_t i = 0; i + 1 < count; ++i, out += 3) {
        const std::uint32_t rgb = rgbOf(pixels[i]);
        std::memcpy(out, &rgb, 4);
    }
    std::uint8_t last[4];
    const std::uint32_t rgb = rgbOf(pixels[count - 1]);
    std::memcpy(last, &rgb, 4);
    std::memcpy(out, last, 3);
}

RgbImage rgbFrom565(const std::uint16_t* pixels, int width, int height) {
    RgbImage image{width, height, {}};
    if (width <= 0 || height <= 0) return image;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgb.resize(count * 3);
    rgbRowFrom565(pixels, count, image.rgb.data());
    return image;
}

RgbImage rgbFrom555(const std::uint16_t* pixels, int width, int height) {
    RgbImage image{width, height, {}};
    if (width <= 0 || height <= 0) return image;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgb.resize(count * 3);
    std::uint8_t* out = image.rgb.data();
    for (std::size_t i = 0; i < count; ++i, out += 3) {
        const unsigned p = pixels[i];
        out[0] = widen5((p >> 10) & 31);
        out[1] = widen5((p >> 5) & 31);
        out[2] = widen5(p & 31);
    }
    return image;
}

std::uint16_t pixel555FromRgb(unsigned red, unsigned green, unsigned blue) {
    auto to5 = [](unsigned v) { return (v * 31 + 127) / 255; };
    return static_cast<std::uint16_t>(to5(red) << 10 | to5(green) << 5 | to5(blue));
}

std::vector<std::uint16_t> pixels555From(const RgbImage& image) {
    std::vector<std::uint16_t> out;
    out.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        out.push_back(pixel555FromRgb(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]));
    return out;
}
