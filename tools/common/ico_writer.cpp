/*
 * Builds an icon file in memory, with each picture stored as a PNG. encodeIco checks and encodes
 * the pictures first, because the directory at the front needs their sizes and offsets, then
 * writes header, directory and PNGs in that order. The put helpers append numbers low byte first,
 * as the format requires.
 */
#include "common/ico_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>

namespace {

// The picture as an 8-bit RGBA PNG; false only when libpng fails (out of memory).
bool encodeRgbaPng(const RgbaImage& image, std::vector<std::uint8_t>& bytes) {
    png_image writer{};
    writer.version = PNG_IMAGE_VERSION;
    writer.width = static_cast<png_uint_32>(image.width);
    writer.height = static_cast<png_uint_32>(image.height);
    writer.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed. This is a macro that takes the address
    // of `writer` and `size` itself, hence no ampersands.
    if (png_image_write_get_memory_size(writer, size, 0, image.rgba.data(), 0, nullptr) == 0)
        return false;
    bytes.resize(size);
    if (png_image_write_to_memory(&writer, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr) ==
        0)
        return false;
    bytes.resize(size);
    return true;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// 0x1234 comes out as 34 12 00 00. Bits above the 32nd are dropped, so encodeIco checks the total
// before it succeeds.
void put32(std::vector<std::uint8_t>& out, std::size_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// A side as the directory holds it: one byte, 0 standing for 256.
std::uint8_t sideByte(int side) {
    return static_cast<std::uint8_t>(side == kMaxIconSide ? 0 : side);
}

}  // namespace

// On failure `bytes` is left empty and `error` is set; on success `error` is not touched.
bool encodeIco(const std::vector<RgbaImage>& pictures, std::vector<std::uint8_t>& bytes,
               std::string& error) {
    bytes.clear();
    // The count field in the header is 16 bits wide.
    if (pictures.empty() || pictures.size() > 0xFFFF) {
        error = "an icon holds 1 to 65535 pictures, not " + std::to_string(pictures.size());
        return false;
    }
    std::vector<std::vector<std::uint8_t>> pngs(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const RgbaImage& p = pictures[i];
        const std::string name = "the icon's picture " + std::to_string(i + 1) + " (" +
                                 std::to_string(p.width) + " x " + std::to_string(p.height) + ")";
        if (p.width < 1 || p.width > kMaxIconSide || p.height < 1 || p.height > kMaxIconSide) {
            error = name + " is not 1 to " + std::to_string(kMaxIconSide) + " pixels a side";
            return false;
        }
        // libpng gets only a pointer to the pixels, so a short buffer would be read past its end.
        // The sides are checked first, which keeps this product small and positive.
        if (p.rgba.size() !=
            static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) {
            error =
                name + " holds " + std::to_string(p.rgba.size()) + " bytes, not width x height x 4";
            return false;
        }
        if (!encodeRgbaPng(p, pngs[i])) {
            error = name + ": " + std::strerror(ENOMEM);
            return false;
        }
    }
    // The header: reserved, 1 for an icon (2 would be a cursor), the count.
    put16(bytes, 0);
    put16(bytes, 1);
    put16(bytes, static_cast<unsigned>(pictures.size()));
    // The first PNG follows the 6-byte header and one 16-byte entry per picture. Two pictures
    // start at 38, and if the first PNG takes 1000 bytes, the second starts at 1038.
    std::size_t offset = 6 + 16 * pictures.size();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        bytes.push_back(sideByte(pictures[i].width));
        bytes.push_back(sideByte(pictures[i].height));
        bytes.push_back(0);  // no palette
        bytes.push_back(0);  // reserved
        put16(bytes, 1);     // colour planes
        put16(bytes, 32);    // bits per pixel
        put32(bytes, pngs[i].size());
        put32(bytes, offset);
        offset += pngs[i].size();
    }
    // The offset is now the size of the whole file, so if it fits in 32 bits, so does each size
    // and offset written above.
    if (offset > 0xFFFFFFFFu) {
        bytes.clear();
        error = "the icon's pictures come to more than the 4 GiB its directory can place";
        return false;
    }
    // The same order as the entries, or the offsets would point at the wrong pictures.
    for (const std::vector<std::uint8_t>& png : pngs)
        bytes.insert(bytes.end(), png.begin(), png.end());
    return true;
}
