// file_bytes.h - reading a file's bytes with a limit, for every reader of
// ours: a file may be endless (a link to /dev/zero) or far larger than what
// it should hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Appends at most `maxBytes` of what remains in `file` to `bytes` (which
// holds no more than that already). `cut` tells whether the file held more.
// False when reading failed.
bool readAtMost(std::FILE* file, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                bool& cut);
