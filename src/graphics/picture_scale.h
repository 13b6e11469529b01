// picture_scale.h - an 8-bit RGB picture scaled on the CPU the way a
// graphics card samples a texture: the one rule for every picture scaled
// here, the tools' files (media/frame_scale.h) and the window drawn without
// a GPU (platform/sdl_cpu_scaling.h) alike.
//
// Usage:
//     const std::vector<ScaleTap> columns = linearTaps(320, 1280, 4);
//     const std::vector<ScaleTap> rows = linearTaps(200, 960, 5);
//     ScaledPixels out{bytes, 1280, 960, 1280 * 4, ScaledLayout::Argb8888};
//     ScaleScratch scratch;
//     scalePixels(rgb, 320, 200, columns, rows, out, scratch);
//
// Each output pixel is sampled at its centre: nearest takes the source
// pixel under the centre; linear blends the four source pixels around it
// (the edges clamped), here over the source as if it had first been scaled
// up a whole multiple of times with nearest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where one output column (or row) samples its source: the two source
// pixels it blends and the second one's weight out of 256.
struct ScaleTap {
    int first = 0;
    int second = 0;
    int secondWeight = 0;  // 0 to 255
};

// The taps of `outputSize` positions over `sourceSize` source pixels:
// nearest, or linear over the source repeated `multiple` times (1: the
// source itself). Empty for a size of 0 or less.
std::vector<ScaleTap> nearestTaps(int sourceSize, int outputSize);
std::vector<ScaleTap> linearTaps(int sourceSize, int outputSize, int multiple);

enum class ScaledLayout {
    Rgb24,     // three bytes a pixel: red, green, blue
    Argb8888,  // one 32-bit word a pixel in this CPU's byte order, 0xFFRRGGBB
    Abgr8888,  // the same, 0xFFBBGGRR
};

// Where the scaled picture goes: `height` rows `pitchBytes` apart, each of
// `width` pixels in `layout` (the bytes between rows are left as they are).
struct ScaledPixels {
    std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pitchBytes = 0;
    ScaledLayout layout = ScaledLayout::Rgb24;
};

// The rows scaled across, kept from one picture to the next by a caller
// that scales many.
struct ScaleScratch {
    std::vector<std::uint8_t> picked;
    std::vector<std::uint16_t> blended;
};

// `rgb` (`sourceWidth` x `sourceHeight`, three bytes a pixel, rows end to
// end) scaled into `out` by `columns` (out.width of them) and `rows`
// (out.height). Red, green and blue come out the same in either layout.
void scalePixels(const std::uint8_t* rgb, int sourceWidth, int sourceHeight,
                 const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                 const ScaledPixels& out, ScaleScratch& scratch);
