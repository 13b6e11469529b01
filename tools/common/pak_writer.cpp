#include "common/pak_writer.h"

#include <cstdio>
#include <set>

#include "assets/pak_index.h"
#include "assets/tga_header.h"

std::string pakNameProblem(const std::string& name) {
    if (name.empty()) return "an entry name cannot be empty";
    if (name.size() > kPakNameBytes) return "\"" + name + "\" is longer than twelve characters";
    if (name.find('*') != std::string::npos)
        return "\"" + name + "\" holds '*', which pads names in the index";
    return "";
}

bool buildPak(const std::vector<PakBuildEntry>& entries, std::vector<std::uint8_t>& index,
              std::vector<std::uint8_t>& archive, std::string& error) {
    index.clear();
    archive.clear();
    std::set<std::string> seen;
    for (const PakBuildEntry& e : entries) {
        const std::string problem = pakNameProblem(e.name);
        if (!problem.empty()) {
            error = problem;
            return false;
        }
        if (!seen.insert(e.name).second) {
            error = "\"" + e.name + "\" is given twice";
            return false;
        }
        if (e.bytes.size() > 0xFFFFFFFFu) {
            error = "\"" + e.name + "\" is larger than an index record can say";
            return false;
        }
        for (std::size_t i = 0; i < kPakNameBytes; ++i)
            index.push_back(static_cast<std::uint8_t>(i < e.name.size() ? e.name[i] : '*'));
        const auto size = static_cast<std::uint32_t>(e.bytes.size());
        for (int shift = 0; shift < 32; shift += 8)
            index.push_back(static_cast<std::uint8_t>(size >> shift));
        archive.insert(archive.end(), e.bytes.begin(), e.bytes.end());
    }
    return true;
}

std::vector<std::uint8_t> makeTga(int width, int height,
                                  const std::vector<std::uint16_t>& pixels555) {
    TgaHeader header;
    header.imageType = 2;
    header.width = static_cast<std::int16_t>(width);
    header.height = static_cast<std::int16_t>(height);
    header.pixelDepth = 16;
    header.descriptor = 0x20;  // first row on top, as the reader takes it anyway
    std::vector<std::uint8_t> bytes(kTgaHeaderBytes);
    writeTgaHeader(header, bytes.data());
    for (std::uint16_t p : pixels555) {
        bytes.push_back(static_cast<std::uint8_t>(p & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    }
    return bytes;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}
