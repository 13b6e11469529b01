// tga_image.h - reading a TGA file the user gives to the archive tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/tga_header.h"
#include "common/pak_writer.h"

// The longest TGA file that can hold a picture an archive takes: the header,
// the longest image id and colour map, kMaxPicturePixels at 32 bits, and
// room for the extension area and footer TGA 2.0 files end with. A longer
// file (an endless one, say) is refused before more of it is read.
constexpr std::uint64_t kMaxTgaFileBytes =
    kTgaHeaderBytes + 255 + 65535u * 4 + kMaxPicturePixels * 4 + 64 * 1024;

struct DecodedTga {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels555;  // first row on top
};

// Uncompressed true-colour TGA (type 2) of 16, 24 or 32 bits, either row
// order; false with `error` set otherwise. Every length is checked against
// the bytes there are.
bool decodeTga(const std::vector<std::uint8_t>& bytes, DecodedTga& image, std::string& error);
