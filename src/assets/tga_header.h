// tga_header.h - the 18-byte Truevision TGA header, from its bytes.
//
// Only width and height are used: the pixel block that follows is always
// read as 16-bit 5:5:5 words, row after row, the first stored row on top.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTgaHeaderBytes = 18;

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::int16_t xOrigin = 0;
    std::int16_t yOrigin = 0;
    std::int16_t width = 0;   // signed: at most 32767
    std::int16_t height = 0;  // signed: at most 32767
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0;
};

// The sides as the file stores them, 0 to 65535: how a size is printed
// (0xFFFF is 65535, never -1), whatever the reader then makes of it.
inline unsigned storedWidth(const TgaHeader& header) {
    return static_cast<std::uint16_t>(header.width);
}
inline unsigned storedHeight(const TgaHeader& header) {
    return static_cast<std::uint16_t>(header.height);
}

// Reads a header from `bytes`, which holds at least kTgaHeaderBytes.
TgaHeader parseTgaHeader(const std::uint8_t* bytes);

// Writes `header` as 18 bytes (used by the tools and the tests).
void writeTgaHeader(const TgaHeader& header, std::uint8_t* bytes);
