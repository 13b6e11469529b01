// file_bytes.h - opening and reading data files, for every reader of ours:
// a name may stand for a FIFO or a device, which would block open() or never
// end, and a file may be endless (a link to /dev/zero) or far larger than
// what it should hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Why openRegularFile gave no file.
enum class FileRefusal {
    None,
    Missing,         // no such file
    NotRegularFile,  // a FIFO, a device, a socket or a folder
    Unreadable,      // no permission, or any other failure of the system
};

// Opens `path` for reading as raw bytes if it names a regular file (a link
// to one will do), without ever waiting on it: anything else is refused at
// once. nullptr, with the reason in `refusal`, when it is refused.
std::FILE* openRegularFile(const char* path, FileRefusal& refusal);

// Appends at most `maxBytes` of what remains in `file` to `bytes` (which
// holds no more than that already). `cut` tells whether the file held more.
// False when reading failed.
bool readAtMost(std::FILE* file, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                bool& cut);
