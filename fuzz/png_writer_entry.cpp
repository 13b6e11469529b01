// The frames' PNG writer on any picture, read back by libpng, which must
// give exactly the picture's pixels. The input: two bytes of width (1 to
// 512), one of filter (bit 0: Up, else None) and how many times each row
// repeats (bits 1 to 3, plus one: the rows a scaled frame repeats), then
// the rows' RGB bytes; a last row that is short is left out.
#include "fuzz_entries.h"
#include "media/png_io.h"
#include "media/png_writer.h"
#include "scratch_folder.h"

void fuzzPngWriter(const std::uint8_t* bytes, std::size_t byteCount) {
    if (byteCount < 3) return;
    const int width = (bytes[0] << 8 | bytes[1]) % 512 + 1;
    const PngRowFilter filter = (bytes[2] & 1) != 0 ? PngRowFilter::Up : PngRowFilter::None;
    const int repeats = ((bytes[2] >> 1) & 7) + 1;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t rows = (byteCount - 3) / rowBytes;
    if (rows == 0) return;
    RgbImage image{width, static_cast<int>(rows) * repeats, {}};
    for (std::size_t y = 0; y < rows; ++y)
        for (int copy = 0; copy < repeats; ++copy)
            image.rgb.insert(image.rgb.end(), bytes + 3 + y * rowBytes,
                             bytes + 3 + (y + 1) * rowBytes);
    std::vector<std::uint8_t> file;
    fuzzRequire(pngFileOf(image, filter, file), "pngFileOf refused a picture it can write");
    RgbImage back;
    std::string error;
    fuzzRequire(readPng(writeScratchFile("written.png", file), back, error, 1u << 24),
                "libpng cannot read what pngFileOf wrote");
    fuzzRequire(back.width == image.width && back.height == image.height && back.rgb == image.rgb,
                "libpng reads other pixels than pngFileOf was given");
}
