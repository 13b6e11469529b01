// pak_inspect.h - reading an index and an archive as a whole, entry by
// entry, with every problem found on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InspectedEntry {
    std::string name;  // without the '*' padding
    std::uint32_t size = 0;
    std::uint64_t offset = 0;
    int width = 0;
    int height = 0;
    bool readable = false;  // header and pixel block lie inside the archive
};

struct PakInspection {
    std::vector<InspectedEntry> entries;
    std::vector<std::string> problems;
};

PakInspection inspectPak(const std::vector<std::uint8_t>& index,
                         const std::vector<std::uint8_t>& archive);

// The thirteen names the presentation asks for.
extern const char* const kDemoImageNames[13];
