// The tools' PNG reader (vornitch-pak build reads the user's PNG files with
// it), on a file holding the input, then the conversion build makes of it.
#include "common/png_io.h"
#include "fuzz_entries.h"
#include "scratch_folder.h"

void fuzzPngReader(const std::uint8_t* bytes, std::size_t byteCount) {
    enterScratchFolder();
    writeScratchFile("input.png", std::vector<std::uint8_t>(bytes, bytes + byteCount));
    RgbImage image;
    std::string error;
    if (!readPng("input.png", image, error)) {
        fuzzRequire(!error.empty(), "readPng failed without saying why");
        return;
    }
    fuzzRequire(image.width > 0 && image.height > 0 &&
                    image.rgb.size() == static_cast<std::size_t>(image.width) *
                                            static_cast<std::size_t>(image.height) * 3,
                "readPng gave an image whose size does not match its pixels");
    const std::vector<std::uint16_t> pixels = pixels555From(image);
    fuzzRequire(pixels.size() * 3 == image.rgb.size(),
                "pixels555From gave a pixel count other than the image's");
}
