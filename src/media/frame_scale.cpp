#include "media/frame_scale.h"

#include "graphics/frame_geometry.h"

RgbImage scaleRgb(const RgbImage& source, int width, int height, DisplayScaling scaling) {
    RgbImage out{width, height, {}};
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
    out.rgb.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(width) * 3);
    ScaleScratch scratch;
    scalePixels(source.rgb.data(), source.width, source.height,
                scaleTaps(source.width, width, scaling), scaleTaps(source.height, height, scaling),
                ScaledPixels{out.rgb.data(), width, height, static_cast<std::size_t>(width) * 3,
                             ScaledLayout::Rgb24},
                scratch);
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
