#include "pak/tga_image.h"

#include "assets/tga_header.h"
#include "common/pak_writer.h"
#include "media/png_io.h"

bool decodeTga(const std::vector<std::uint8_t>& bytes, DecodedTga& image, std::string& error) {
    if (bytes.size() < kTgaHeaderBytes) {
        error = "shorter than a TGA header";
        return false;
    }
    const TgaHeader header = parseTgaHeader(bytes.data());
    if (header.imageType != 2) {
        error =
            "not an uncompressed true-colour TGA (type " + std::to_string(header.imageType) + ")";
        return false;
    }
    const int depth = header.pixelDepth;
    if (depth != 16 && depth != 24 && depth != 32) {
        error = "TGA pixel depth " + std::to_string(depth) + " is not 16, 24 or 32";
        return false;
    }
    // The sides as stored (unsigned); one above 32767 is refused here.
    const std::string sizeProblem = pictureSizeProblem(storedWidth(header), storedHeight(header));
    if (!sizeProblem.empty()) {
        error = sizeProblem;
        return false;
    }
    const std::uint64_t colourMapLength = static_cast<std::uint64_t>(bytes[5] | bytes[6] << 8);
    const std::uint64_t colourMapBytes =
        header.colorMapType != 0 ? colourMapLength * ((bytes[7] + 7u) / 8u) : 0;
    const std::uint64_t start = kTgaHeaderBytes + header.idLength + colourMapBytes;
    const std::uint64_t bytesPerPixel = static_cast<std::uint64_t>(depth / 8);
    const std::uint64_t need = static_cast<std::uint64_t>(header.width) *
                               static_cast<std::uint64_t>(header.height) * bytesPerPixel;
    if (start > bytes.size() || bytes.size() - start < need) {
        error = "the TGA pixels are cut short";
        return false;
    }
    image.width = header.width;
    image.height = header.height;
    image.pixels555.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    const bool topFirst = (header.descriptor & 0x20) != 0;
    for (int row = 0; row < image.height; ++row) {
        const int targetRow = topFirst ? row : image.height - 1 - row;
        for (int col = 0; col < image.width; ++col) {
            const std::uint8_t* p =
                bytes.data() + start +
                (static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(image.width) +
                 static_cast<std::uint64_t>(col)) *
                    bytesPerPixel;
            std::uint16_t value = 0;
            if (depth == 16) {
                value = static_cast<std::uint16_t>((p[0] | p[1] << 8) & 0x7FFF);
            } else {  // blue, green, red (and alpha), 8 bits each
                value = pixel555FromRgb(p[2], p[1], p[0]);
            }
            image.pixels555[static_cast<std::size_t>(targetRow) *
                                static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(col)] = value;
        }
    }
    return true;
}
