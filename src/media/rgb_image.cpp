#include "media/rgb_image.h"

namespace {

std::uint8_t widen5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
std::uint8_t widen6(unsigned v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// Widens each pixel's three fields (`fields` returns red, green, blue and
// the bit width of green) to 8 bits.
template <typename Fields>
RgbImage widenAll(const std::uint16_t* pixels, int width, int height, Fields fields) {
    RgbImage image{width, height, {}};
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgb.resize(count * 3);
    std::uint8_t* out = image.rgb.data();
    for (std::size_t i = 0; i < count; ++i, out += 3) {
        unsigned r = 0, g = 0, b = 0;
        bool sixBitGreen = false;
        fields(pixels[i], r, g, b, sixBitGreen);
        out[0] = widen5(r);
        out[1] = sixBitGreen ? widen6(g) : widen5(g);
        out[2] = widen5(b);
    }
    return image;
}

}  // namespace

RgbImage rgbFrom565(const std::uint16_t* pixels, int width, int height) {
    return widenAll(pixels, width, height,
                    [](unsigned p, unsigned& r, unsigned& g, unsigned& b, bool& six) {
                        r = p >> 11;
                        g = (p >> 5) & 63;
                        b = p & 31;
                        six = true;
                    });
}

RgbImage rgbFrom555(const std::uint16_t* pixels, int width, int height) {
    return widenAll(pixels, width, height,
                    [](unsigned p, unsigned& r, unsigned& g, unsigned& b, bool& six) {
                        r = (p >> 10) & 31;
                        g = (p >> 5) & 31;
                        b = p & 31;
                        six = false;
                    });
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
