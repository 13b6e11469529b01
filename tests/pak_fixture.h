// pak_fixture.h - building small archives in code for the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/tga_header.h"

using Bytes = std::vector<std::uint8_t>;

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

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), f));
    }
    std::fclose(f);
}

// A new empty folder in the system's temporary folder; empty on failure.
inline std::filesystem::path makeTempDir() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        const std::filesystem::path dir = base / ("vornitch-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir, error)) return dir;
    }
    return {};
}

// Runs each test in a fresh temporary folder, since the reader looks for
// "index.dat" in the current directory.
class InTempDir : public ::testing::Test {
   protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    void writePak(const std::vector<PakEntry>& entries, const char* archive = "gfx.pak") {
        Bytes index, data;
        for (const PakEntry& e : entries) {
            const Bytes record = indexRecord(e.name, static_cast<std::uint32_t>(e.bytes.size()));
            index.insert(index.end(), record.begin(), record.end());
            data.insert(data.end(), e.bytes.begin(), e.bytes.end());
        }
        writeFile("index.dat", index);
        writeFile(archive, data);
    }
    std::filesystem::path dir_;

   private:
    std::filesystem::path previous_;
};
