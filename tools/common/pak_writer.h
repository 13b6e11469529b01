// pak_writer.h - building the picture archive: TGA entries laid end to end
// in "gfx.pak" and their 16-byte records in "index.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PakBuildEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;  // a whole TGA file
};

// Why `name` cannot be an entry name (empty, longer than twelve characters,
// or holding '*', which pads names in the index); empty when it can.
std::string pakNameProblem(const std::string& name);

// The index and the archive for `entries`, in their order. False, with
// `error` naming the entry, for a bad name or a name given twice.
bool buildPak(const std::vector<PakBuildEntry>& entries, std::vector<std::uint8_t>& index,
              std::vector<std::uint8_t>& archive, std::string& error);

// An uncompressed 16-bit TGA (type 2, 5:5:5, first row on top).
std::vector<std::uint8_t> makeTga(int width, int height,
                                  const std::vector<std::uint16_t>& pixels555);

// The most pixels the tools take for one picture: 256 whole frames, far
// beyond any picture the presentation shows. A header that declares more
// (30000 x 30000, say) is refused before anything is allocated for it.
constexpr std::uint64_t kMaxPicturePixels = 4096 * 4096;
// Why a picture of `width` x `height` cannot be an entry (a side of 0 or
// less, or more than 32767, which the TGA header holds as a signed 16-bit
// number; more than kMaxPicturePixels); empty when it can.
std::string pictureSizeProblem(std::uint64_t width, std::uint64_t height);

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error);
bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// Reads at most `maxBytes` of `path`; `cut` tells whether it holds more.
bool readBytesUpTo(const std::string& path, std::uint64_t maxBytes,
                   std::vector<std::uint8_t>& bytes, bool& cut, std::string& error);
// The length of `path` as a reader that seeks to its end sees it.
bool fileLength(const std::string& path, std::uint64_t& bytes, std::string& error);

struct OutputFile {
    std::string path;
    const std::vector<std::uint8_t>* bytes;
};
// Writes every file under a temporary name in its own folder and renames
// them into place only once all are complete, so that a failure leaves the
// files there were before (an index and its archive stay a pair). False with
// `error` naming the file; no temporary file is left behind.
bool writeFilesTogether(const std::vector<OutputFile>& files, std::string& error);
