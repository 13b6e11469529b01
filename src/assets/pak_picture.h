// pak_picture.h - where an archive entry's picture lies, from the archive's
// bytes: its TGA header and the pixel block the header asks for. The
// presentation's reader (pak.h) and the archive tool's walk both read
// entries through this one parser, each with its own rule for what an
// entry must hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/tga_header.h"

struct PakPictureSpan {
    bool hasHeader = false;  // the 18-byte header lies inside the archive
    TgaHeader header;        // when it does
    // width x height 16-bit pixels, in bytes; 0 unless both sides are above 0.
    std::uint64_t pixelBytes = 0;
    // What the archive holds after the header, the pixel block's room.
    std::uint64_t bytesAfterHeader = 0;
};

// The picture of the entry at `offset` in the archive `archive`
// (`archiveBytes` long). Reads nothing outside it.
PakPictureSpan pakPictureAt(const std::uint8_t* archive, std::uint64_t archiveBytes,
                            std::uint64_t offset);

// Whether the header gives both sides above 0.
inline bool hasUsableSize(const PakPictureSpan& span) {
    return span.header.width > 0 && span.header.height > 0;
}
