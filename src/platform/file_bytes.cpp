#include "platform/file_bytes.h"

bool readAtMost(std::FILE* file, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                bool& cut) {
    std::uint8_t chunk[65536];
    cut = false;
    while (!cut) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        const std::uint64_t room = maxBytes - bytes.size();
        cut = got > room;
        bytes.insert(bytes.end(), chunk, chunk + (cut ? static_cast<std::size_t>(room) : got));
    }
    return std::ferror(file) == 0;
}
