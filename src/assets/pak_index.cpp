#include "assets/pak_index.h"

#include <cstring>

#include "assets/tga_header.h"

std::uint64_t pakIndexBytesNeeded(std::uint64_t archiveBytes) {
    const std::uint64_t records = archiveBytes / kTgaHeaderBytes;
    return (records > kPakIndexFloorRecords ? records : kPakIndexFloorRecords) * kPakRecordBytes;
}

PakIndexEntry readPakRecord(const std::uint8_t* bytes) {
    PakIndexEntry entry{};
    std::memcpy(entry.name, bytes, kPakNameBytes);
    entry.size =
        static_cast<std::uint32_t>(bytes[12]) | static_cast<std::uint32_t>(bytes[13]) << 8 |
        static_cast<std::uint32_t>(bytes[14]) << 16 | static_cast<std::uint32_t>(bytes[15]) << 24;
    return entry;
}

void makePakKey(const char* imageName, char key[kPakNameBytes]) {
    std::memset(key, '*', kPakNameBytes);
    const std::size_t length = std::strlen(imageName);
    std::memcpy(key, imageName, length < kPakNameBytes ? length : kPakNameBytes);
}

PakLookup findPakEntry(const std::uint8_t* index, std::size_t byteCount, const char* imageName) {
    char key[kPakNameBytes];
    makePakKey(imageName, key);

    PakIndexEntry current{};
    std::memset(current.name, '*', kPakNameBytes);
    PakLookup lookup;
    std::size_t position = 0;
    for (;;) {
        if (std::memcmp(current.name, key, kPakNameBytes) == 0) {
            lookup.found = true;
            return lookup;
        }
        lookup.offset += current.size;
        if (byteCount - position < kPakRecordBytes) return lookup;  // end of the index
        current = readPakRecord(index + position);
        position += kPakRecordBytes;
    }
}
