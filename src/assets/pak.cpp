#include "assets/pak.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/pak_index.h"
#include "assets/tga_header.h"

namespace {

constexpr const char* kIndexName = "index.dat";

void reportFailure(const char* archiveName, const char* imageName, const char* reason) {
    std::fprintf(stderr, "vornitch: %s: %s: %s\n", archiveName, imageName, reason);
}

}  // namespace

void loadPakImage(Surface& surface, const char* archiveName, const char* imageName) {
    std::string reason;
    loadPakImage(surface, archiveName, imageName, reason);
    if (!reason.empty()) reportFailure(archiveName, imageName, reason.c_str());
}

void loadPakImage(Surface& surface, const char* archiveName, const char* imageName,
                  std::string& failure) {
    failure.clear();
    if (surface.pixels != nullptr || surface.byteSize != 0) return;

    // Neither name may stand for a FIFO or a device: opening one would wait
    // for a writer, and reading it might never end.
    FileRefusal why = FileRefusal::None;
    std::FILE* indexFile = openRegularFile(kIndexName, why);
    if (indexFile == nullptr) {
        failure = why == FileRefusal::NotRegularFile ? "index.dat is not a regular file"
                                                     : "cannot read the index file index.dat";
        return;
    }
    std::FILE* archive = openRegularFile(archiveName, why);
    if (archive == nullptr) {
        std::fclose(indexFile);
        failure = why == FileRefusal::NotRegularFile ? "the archive is not a file"
                                                     : "cannot open the archive";
        return;
    }
    // One cleanup path: every failure below leaves through `fail`.
    char reason[200] = "";
    Pixel565* pixels = nullptr;
    std::uint8_t headerBytes[kTgaHeaderBytes];
    TgaHeader header;
    std::uint64_t archiveBytes = 0;
    std::uint64_t pixelBytes = 0;
    std::vector<std::uint8_t> index;
    bool indexCut = false;
    PakLookup lookup;

    if (std::fseek(archive, 0, SEEK_END) != 0 || std::ftell(archive) < 0) {
        std::snprintf(reason, sizeof reason, "cannot find the archive's length");
        goto fail;
    }
    archiveBytes = static_cast<std::uint64_t>(std::ftell(archive));
    if (archiveBytes == 0) {
        std::snprintf(reason, sizeof reason, "the archive is empty");
        goto fail;
    }
    // The index is read only as far as an index of this archive can reach
    // (a trailing partial record, never compared, does not count as more).
    if (!readAtMost(indexFile, pakIndexBytesNeeded(archiveBytes) + kPakRecordBytes - 1, index,
                    indexCut)) {
        std::snprintf(reason, sizeof reason, "cannot read the index file index.dat");
        goto fail;
    }
    if (index.size() < kPakRecordBytes) {
        std::snprintf(reason, sizeof reason, "index.dat holds no entries");
        goto fail;
    }
    lookup = findPakEntry(index.data(), index.size(), imageName);
    if (!lookup.found && indexCut) {
        std::snprintf(reason, sizeof reason,
                      "no such entry in the first %zu records of index.dat, which is longer "
                      "than an index of a %" PRIu64 "-byte archive can be",
                      index.size() / kPakRecordBytes, archiveBytes);
        goto fail;
    }
    if (!lookup.found) {
        std::snprintf(reason, sizeof reason, "no such entry in index.dat");
        goto fail;
    }
    if (lookup.offset > archiveBytes || archiveBytes - lookup.offset < kTgaHeaderBytes) {
        std::snprintf(reason, sizeof reason,
                      "the entry at offset %" PRIu64
                      " has no full image header (archive is %" PRIu64 " bytes)",
                      lookup.offset, archiveBytes);
        goto fail;
    }
    if (std::fseek(archive, static_cast<long>(lookup.offset), SEEK_SET) != 0 ||
        std::fread(headerBytes, 1, kTgaHeaderBytes, archive) != kTgaHeaderBytes) {
        std::snprintf(reason, sizeof reason, "cannot read the image header");
        goto fail;
    }
    header = parseTgaHeader(headerBytes);
    if (header.width <= 0 || header.height <= 0) {
        std::snprintf(reason, sizeof reason, "the image header gives a size of %d x %d",
                      header.width, header.height);
        goto fail;
    }
    // Checked against what the archive holds before anything is allocated,
    // so a forged header cannot ask for memory the file cannot fill.
    pixelBytes = std::uint64_t{static_cast<std::uint16_t>(header.width)} *
                 static_cast<std::uint16_t>(header.height) * 2u;
    if (archiveBytes - lookup.offset - kTgaHeaderBytes < pixelBytes) {
        std::snprintf(reason, sizeof reason,
                      "the pixel block is cut short: %d x %d needs %" PRIu64
                      " bytes, the archive holds %" PRIu64,
                      header.width, header.height, pixelBytes,
                      archiveBytes - lookup.offset - kTgaHeaderBytes);
        goto fail;
    }
    // The archive holds them, so they fit in memory's size type (also on
    // 32-bit targets such as WebAssembly).
    pixels = static_cast<Pixel565*>(std::malloc(static_cast<std::size_t>(pixelBytes)));
    if (pixels == nullptr) {
        std::snprintf(reason, sizeof reason, "out of memory for %" PRIu64 " bytes", pixelBytes);
        goto fail;
    }
    if (std::fread(pixels, 1, static_cast<std::size_t>(pixelBytes), archive) != pixelBytes) {
        std::snprintf(reason, sizeof reason, "cannot read the pixel block");
        goto fail;
    }
    std::fclose(indexFile);
    std::fclose(archive);

    surface.byteSize = static_cast<std::uint32_t>(pixelBytes);
    surface.pixels = pixels;
    surface.width = header.width;
    surface.height = header.height;
    surface.bitsPerPixel = 16;
    convert555To565(surface.pixels, surface.byteSize);
    return;

fail:
    std::free(pixels);
    std::fclose(indexFile);
    std::fclose(archive);
    failure = reason;
}
