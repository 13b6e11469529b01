// pak_index.h - finding an entry in the archive index, from its bytes.
//
// The index is a run of 16-byte records: a 12-byte name padded with '*'
// (no NUL), then a little-endian 32-bit size. Entry k of the archive begins
// at the sum of the sizes of entries 0..k-1.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kPakNameBytes = 12;
constexpr std::size_t kPakRecordBytes = 16;

struct PakIndexEntry {
    char name[kPakNameBytes];
    std::uint32_t size;
};

struct PakLookup {
    bool found = false;
    // Where the entry begins in the archive when found; otherwise the total
    // of all sizes. 64 bits, so many large entries cannot wrap it around.
    std::uint64_t offset = 0;
};

// How much of an index readers read for an archive of `archiveBytes` bytes.
// Every entry is a TGA image, at least its 18-byte header, so the archive
// holds at most archiveBytes / 18 entries of one 16-byte record each; and
// however small (or cut short) the archive, an index of up to
// kPakIndexFloorRecords records is read in full, so that each entry of a
// damaged archive is still reported as what it is. An endless index.dat (a
// link to /dev/zero, say) is read no further. A trailing partial record is
// never compared, so readers may take up to kPakRecordBytes - 1 bytes more.
constexpr std::uint64_t kPakIndexFloorRecords = 65536;
std::uint64_t pakIndexBytesNeeded(std::uint64_t archiveBytes);

// The record at `bytes` (16 of them): its name field as stored and its size.
PakIndexEntry readPakRecord(const std::uint8_t* bytes);

// The 12-byte key for `imageName`: its first 12 characters, '*' after them.
void makePakKey(const char* imageName, char key[kPakNameBytes]);

// Scans `index` (`byteCount` bytes) for `imageName` as the archive reader
// always has: the key is compared with the current name before each record
// is read, starting from a name of twelve '*' (so an empty name matches at
// offset 0 before any record); the first match wins; the comparison is exact
// and case-sensitive; a trailing record shorter than 16 bytes is never compared.
PakLookup findPakEntry(const std::uint8_t* index, std::size_t byteCount, const char* imageName);
