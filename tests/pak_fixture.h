// pak_fixture.h - building small archives in code for the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/tga_header.h"
#include "test_support.h"

// A 16-bit TGA image: header, w x h stored 5:5:5 words, then `trailer`.
inline Bytes makeTga(int w, int h, const std::vector<std::uint16_t>& stored,
                     const Bytes& trailer = {}, std::uint8_t descriptor = 0) {
    TgaHeader header;
    header.imageType = 2;
    header.width = static_cast<std::int16_t>(w);
    header.height = static_cast<std::int16_t>(h);
    header.pixelDepth = 16;
    header.descriptor = descriptor;
    Bytes bytes(kTgaHeaderBytes);
    writeTgaHeader(header, bytes.data());
    for (std::uint16_t p : stored) {
        bytes.push_back(static_cast<std::uint8_t>(p & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    }
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// One index record: `name` padded with '*' to 12 bytes (or cut), then size.
inline Bytes indexRecord(const std::string& name, std::uint32_t size) {
    Bytes record(12, '*');
    for (std::size_t i = 0; i < name.size() && i < 12; ++i)
        record[i] = static_cast<std::uint8_t>(name[i]);
    for (int shift = 0; shift < 32; shift += 8)
        record.push_back(static_cast<std::uint8_t>((size >> shift) & 0xFF));
    return record;
}

struct PakEntry {
    std::string name;
    Bytes bytes;
};

// The two files of an archive holding `entries`, in that order.
struct PakBytes {
    Bytes index, archive;
};
inline PakBytes pakBytes(const std::vector<PakEntry>& entries) {
    PakBytes pak;
    for (const PakEntry& e : entries) {
        const Bytes record = indexRecord(e.name, static_cast<std::uint32_t>(e.bytes.size()));
        pak.index.insert(pak.index.end(), record.begin(), record.end());
        pak.archive.insert(pak.archive.end(), e.bytes.begin(), e.bytes.end());
    }
    return pak;
}

// Writes index.dat and `archive` in `folder`, holding `entries`.
inline void writePak(const std::filesystem::path& folder, const std::vector<PakEntry>& entries,
                     const char* archive = "gfx.pak") {
    const PakBytes pak = pakBytes(entries);
    writeFile(folder / "index.dat", pak.index);
    writeFile(folder / archive, pak.archive);
}
