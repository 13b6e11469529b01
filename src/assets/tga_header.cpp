#include "assets/tga_header.h"

namespace {

std::int16_t readInt16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

void writeInt16(std::int16_t value, std::uint8_t* bytes) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

}  // namespace

TgaHeader parseTgaHeader(const std::uint8_t* bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.xOrigin = readInt16(bytes + 8);
    header.yOrigin = readInt16(bytes + 10);
    header.width = readInt16(bytes + 12);
    header.height = readInt16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

void writeTgaHeader(const TgaHeader& header, std::uint8_t* bytes) {
    for (std::size_t i = 0; i < kTgaHeaderBytes; ++i) bytes[i] = 0;
    bytes[0] = header.idLength;
    bytes[1] = header.colorMapType;
    bytes[2] = header.imageType;
    writeInt16(header.xOrigin, bytes + 8);
    writeInt16(header.yOrigin, bytes + 10);
    writeInt16(header.width, bytes + 12);
    writeInt16(header.height, bytes + 14);
    bytes[16] = header.pixelDepth;
    bytes[17] = header.descriptor;
}
