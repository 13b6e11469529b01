#include "media/rgb_image.h"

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
        out[0] = widen5To8((p >> 10) & 31);
        out[1] = widen5To8((p >> 5) & 31);
        out[2] = widen5To8(p & 31);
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
