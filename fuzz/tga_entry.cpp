// The archive tool's TGA reader (vornitch-pak build reads the user's TGA
// files with it), then the 16-bit entry build makes of what it read.
#include "common/pak_writer.h"
#include "fuzz_entries.h"
#include "pak/tga_image.h"
#include "scratch_folder.h"

void fuzzTgaReader(const std::uint8_t* bytes, std::size_t byteCount) {
    DecodedTga image;
    std::string error;
    if (!decodeTga(std::vector<std::uint8_t>(bytes, bytes + byteCount), image, error)) {
        fuzzRequire(!error.empty(), "decodeTga failed without saying why");
        return;
    }
    fuzzRequire(image.width > 0 && image.height > 0 && image.width <= 32767 &&
                    image.height <= 32767 &&
                    image.pixels555.size() == static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height),
                "decodeTga gave an image whose size does not match its pixels");
    const std::vector<std::uint8_t> entry = makeTga(image.width, image.height, image.pixels555);
    fuzzRequire(entry.size() == 18 + image.pixels555.size() * 2,
                "makeTga gave an entry of the wrong length");
}
