// png_writer.h - the PNG file of an 8-bit RGB picture made for a stream of
// frames: every row with the same filter, the whole picture compressed in
// one call (media/deflate_whole.h), no cost of its own per row but the
// filter's.
//
// Usage:
//     std::vector<std::uint8_t> file;
//     if (!pngFileOf(frame, PngRowFilter::Up, file)) fail();
//
// The file: the signature, IHDR (8-bit RGB, not interlaced), the zlib
// stream in one IDAT chunk (pictures up to about 26000 x 26000 pixels),
// IEND. Any PNG decoder reads back exactly `image`'s pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "media/rgb_image.h"

// PNG's row filters that the writer uses, by their number in the file.
enum class PngRowFilter : std::uint8_t {
    None = 0,  // the row as it is
    Up = 2,    // each byte less the one above it: a repeated row is zeros
};

// Replaces `bytes` with the PNG file of `image`; false when the image has
// no pixels, does not hold width x height x 3 bytes or is past one chunk's
// size, or when out of memory.
bool pngFileOf(const RgbImage& image, PngRowFilter filter, std::vector<std::uint8_t>& bytes);

// The file of pngFileOf(rgbFrom565(pixels565, width, height), None), made
// without the RGB picture in between: a tenth less time for a frame of
// display memory.
bool pngFileOf565(const std::uint16_t* pixels565, int width, int height,
                  std::vector<std::uint8_t>& bytes);
