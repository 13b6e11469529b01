#include "assets/pak_picture.h"

PakPictureSpan pakPictureAt(const std::uint8_t* archive, std::uint64_t archiveBytes,
                            std::uint64_t offset) {
    PakPictureSpan span;
    if (offset > archiveBytes || archiveBytes - offset < kTgaHeaderBytes) return span;
    span.hasHeader = true;
    span.header = parseTgaHeader(archive + offset);
    span.bytesAfterHeader = archiveBytes - offset - kTgaHeaderBytes;
    if (hasUsableSize(span))
        span.pixelBytes = std::uint64_t{static_cast<std::uint16_t>(span.header.width)} *
                          static_cast<std::uint16_t>(span.header.height) * 2u;
    return span;
}
