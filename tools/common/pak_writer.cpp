#include "common/pak_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "assets/pak_index.h"
#include "assets/tga_header.h"
#include "media/disk_sync.h"
#include "media/partial_file.h"
#include "platform/file_bytes.h"
#include "platform/utf8_path.h"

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

std::string pictureSizeProblem(std::uint64_t width, std::uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) return "a picture of " + size + " pixels has nothing in it";
    if (width > 32767 || height > 32767) return size + " pixels: a side is longer than 32767";
    if (width * height > kMaxPicturePixels)
        return size + " pixels is more than the " + std::to_string(kMaxPicturePixels) +
               " a picture may have";
    return "";
}

namespace {

std::string reasonNow() {
    return std::strerror(errno);
}

}  // namespace

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

bool writeFilesTogether(const std::vector<OutputFile>& files, std::string& error) {
    std::vector<PartialFile> partials(files.size());
    auto discardAll = [&partials]() {
        for (PartialFile& p : partials) discardPartial(p);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = *files[i].bytes;
        if (!openPartial(partials[i], files[i].path, error)) {
            discardAll();
            return false;
        }
        // Each one on the disk before any is renamed.
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), partials[i].file) != bytes.size() ||
            !syncToDisk(partials[i].file)) {
            error = "cannot write " + files[i].path + ": " + reasonNow();
            discardAll();
            return false;
        }
    }
    for (PartialFile& p : partials)
        if (!commitPartial(p, false, error)) {
            discardAll();
            return false;
        }
    return true;
}

bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bool cut = false;
    return readBytesUpTo(path, std::numeric_limits<std::uint64_t>::max(), bytes, cut, error);
}

bool readBytesUpTo(const std::string& path, std::uint64_t maxBytes,
                   std::vector<std::uint8_t>& bytes, bool& cut, std::string& error) {
    std::FILE* f = openUtf8File(path, "rb");
    if (f == nullptr) {
        error = "cannot open " + path + ": " + reasonNow();
        return false;
    }
    bytes.clear();
    const bool ok = readAtMost(f, maxBytes, bytes, cut);
    if (!ok) error = "cannot read " + path + ": " + reasonNow();
    std::fclose(f);
    return ok;
}

bool fileLength(const std::string& path, std::uint64_t& bytes, std::string& error) {
    std::FILE* f = openUtf8File(path, "rb");
    if (f == nullptr) {
        error = "cannot open " + path + ": " + reasonNow();
        return false;
    }
    const long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    if (end < 0) {
        error = "cannot find the length of " + path;
        return false;
    }
    bytes = static_cast<std::uint64_t>(end);
    return true;
}
