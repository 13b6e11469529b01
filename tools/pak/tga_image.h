// tga_image.h - reading a TGA file the user gives to the archive tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedTga {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels555;  // first row on top
};

// Uncompressed true-colour TGA (type 2) of 16, 24 or 32 bits, either row
// order; false with `error` set otherwise. Every length is checked against
// the bytes there are.
bool decodeTga(const std::vector<std::uint8_t>& bytes, DecodedTga& image, std::string& error);
