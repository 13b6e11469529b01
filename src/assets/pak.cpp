#include "assets/pak.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/pak_index.h"
#include "assets/pak_picture.h"

namespace {

// Why `imageName` cannot be decoded from `pak`; empty when it can, with
// `span` telling where its pixels are.
std::string findPicture(const PakArchive& pak, const char* imageName, PakPictureSpan& span) {
    if (!pak.unreadable.empty()) return pak.unreadable;
    if (pak.index.size() < kPakRecordBytes) return "index.dat holds no entries";
    char text[200];
    const std::uint64_t archiveBytes = pak.archive.size();
    const PakLookup lookup = findPakEntry(pak.index.data(), pak.index.size(), imageName);
    if (!lookup.found && pak.indexCut) {
        std::snprintf(text, sizeof text,
                      "no such entry in the first %zu records of index.dat, which is longer "
                      "than an index of a %" PRIu64 "-byte archive can be",
                      pak.index.size() / kPakRecordBytes, archiveBytes);
        return text;
    }
    if (!lookup.found) return "no such entry in index.dat";
    span = pakPictureAt(pak.archive.data(), archiveBytes, lookup.offset);
    if (!span.hasHeader) {
        std::snprintf(text, sizeof text,
                      "the entry at offset %" PRIu64
                      " has no full image header (archive is %" PRIu64 " bytes)",
                      lookup.offset, archiveBytes);
        return text;
    }
    const TgaHeader& header = span.header;
    if (!hasUsableSize(span)) {
        std::snprintf(text, sizeof text, "the image header gives a size of %u x %u",
                      storedWidth(header), storedHeight(header));
        return text;
    }
    // Checked against what the archive holds before anything is allocated,
    // so a forged header cannot ask for memory the file cannot fill.
    if (span.bytesAfterHeader < span.pixelBytes) {
        std::snprintf(text, sizeof text,
                      "the pixel block is cut short: %u x %u needs %" PRIu64
                      " bytes, the archive holds %" PRIu64,
                      storedWidth(header), storedHeight(header), span.pixelBytes,
                      span.bytesAfterHeader);
        return text;
    }
    return "";
}

}  // namespace

std::uint64_t pakIndexBytesToRead(std::uint64_t archiveBytes) {
    // A trailing partial record, never compared, does not count as more.
    return pakIndexBytesNeeded(archiveBytes) + kPakRecordBytes - 1;
}

PakArchive pakArchiveFromBytes(const std::vector<std::uint8_t>& index,
                               const std::vector<std::uint8_t>& archive) {
    PakArchive pak;
    if (archive.empty()) {
        pak.unreadable = "the archive is empty";
        return pak;
    }
    pak.archive = archive;
    const std::uint64_t most = pakIndexBytesToRead(archive.size());
    pak.indexCut = index.size() > most;
    pak.index.assign(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(
                                                        pak.indexCut ? most : index.size()));
    return pak;
}

void decodePakImage(const PakArchive& pak, const char* imageName, Surface& surface,
                    std::string& reason) {
    reason.clear();
    if (surface.pixels != nullptr || surface.byteSize != 0) return;
    PakPictureSpan span;
    reason = findPicture(pak, imageName, span);
    if (!reason.empty()) return;
    // The archive holds them, so they fit in memory's size type (also on
    // 32-bit targets such as WebAssembly).
    const auto pixelBytes = static_cast<std::size_t>(span.pixelBytes);
    auto* pixels = static_cast<Pixel565*>(std::malloc(pixelBytes));
    if (pixels == nullptr) {
        char text[80];
        std::snprintf(text, sizeof text, "out of memory for %" PRIu64 " bytes", span.pixelBytes);
        reason = text;
        return;
    }
    const std::uint64_t pixelsAt = pak.archive.size() - span.bytesAfterHeader;
    std::memcpy(pixels, pak.archive.data() + pixelsAt, pixelBytes);
    surface.byteSize = static_cast<std::uint32_t>(pixelBytes);
    surface.pixels = pixels;
    surface.width = span.header.width;
    surface.height = span.header.height;
    surface.bitsPerPixel = 16;
    convert555To565(surface.pixels, surface.byteSize);
}
