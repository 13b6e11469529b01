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

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error);
bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
