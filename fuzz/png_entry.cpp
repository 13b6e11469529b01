// The tools' PNG reader as vornitch-pak build calls it on the user's PNG
// files, on a file holding the input, then the size check and the 5:5:5
// conversion build makes of what it read.
#include "common/pak_writer.h"
#include "fuzz_entries.h"
#include "media/png_io.h"
#include "scratch_folder.h"

void fuzzPngReader(const std::uint8_t* bytes, std::size_t byteCount) {
    const std::string path =
        writeScratchFile("input.png", std::vector<std::uint8_t>(bytes, bytes + byteCount));
    RgbImage image;
    std::string error;
    if (!readPng(path, image, error, kMaxPicturePixels)) {
        fuzzRequire(!error.empty(), "readPng failed without saying why");
        return;
    }
    const std::uint64_t pixels = std::uint64_t{static_cast<std::uint32_t>(image.width)} *
                                 static_cast<std::uint32_t>(image.height);
    fuzzRequire(image.width > 0 && image.height > 0 && pixels <= kMaxPicturePixels &&
                    image.rgb.size() == pixels * 3,
                "readPng gave an image whose size does not match its pixels or its limit");
    if (!pictureSizeProblem(static_cast<std::uint64_t>(image.width),
                            static_cast<std::uint64_t>(image.height))
             .empty())
        return;
    const std::vector<std::uint16_t> pixels555 = pixels555From(image);
    fuzzRequire(pixels555.size() == pixels,
                "pixels555From gave a pixel count other than the image's");
}
