// pak.h - the graphics archive of a run: the index (index.dat) and the
// archive (gfx.pak) read once, and each picture decoded from their bytes.
//
// Usage:
//     const PakArchive pak = pakArchiveFromBytes(indexBytes, archiveBytes);  // or readPakArchive
//     Surface image;
//     resetSurface(image);
//     std::string reason;
//     decodePakImage(pak, "j1.tga", image, reason);
//     if (image.pixels == nullptr) { /* not loaded: `reason` says why */ }
//
// The entry is looked up by name in the index, located in the archive at the
// sum of the sizes before it, and read as an 18-byte TGA header followed by
// width x height 16-bit 5:5:5 pixels, converted to Pixel565. The first
// stored row becomes the top row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

// The archive's files, by name in their folder.
inline constexpr const char* kPakIndexName = "index.dat";
inline constexpr const char* kPakArchiveName = "gfx.pak";

struct PakArchive {
    std::vector<std::uint8_t> index;    // no more than an index of this archive can need
    bool indexCut = false;              // index.dat went on past that
    std::vector<std::uint8_t> archive;  // the whole archive
    // Why no picture can be read at all (a file missing, unreadable or
    // empty); every decode then fails with it. Empty when the pair was read.
    std::string unreadable;
};

// How much of index.dat is read beside an archive of `archiveBytes`: as much
// as an index of it can need (pakIndexBytesNeeded), so an endless one is
// harmless.
std::uint64_t pakIndexBytesToRead(std::uint64_t archiveBytes);

// The pair from the two files' bytes (read from a folder by readPakArchive,
// sequence/data_files.h; a page's dropped files; a fuzz input).
PakArchive pakArchiveFromBytes(const std::vector<std::uint8_t>& index,
                               const std::vector<std::uint8_t>& archive);

// Fills the empty `surface` with the picture `imageName` (only its first
// twelve characters count). A Surface that already has pixels or a non-zero
// byteSize is left alone. On any failure (the pair unreadable, no such
// entry, a short header or pixel block, a width or height of 0 or less) the
// Surface stays empty, nothing stays allocated, and `reason` says why
// (without the archive's and the picture's names); it is empty after a load.
void decodePakImage(const PakArchive& pak, const char* imageName, Surface& surface,
                    std::string& reason);
