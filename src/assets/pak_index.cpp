#include "assets/pak_index.h"

#include <cstring>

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
        const std::uint8_t* record = index + position;
        std::memcpy(current.name, record, kPakNameBytes);
        current.size = static_cast<std::uint32_t>(record[12]) |
                       static_cast<std::uint32_t>(record[13]) << 8 |
                       static_cast<std::uint32_t>(record[14]) << 16 |
                       static_cast<std::uint32_t>(record[15]) << 24;
        position += kPakRecordBytes;
    }
}
