// new_file.h - a file written whole under a name no file has yet: never
// replacing one, never half-written under its name.
//
// Usage:
//     for (int n = 1;; ++n) {
//         const NewFile made = writeNewFile(nameNumber(n), bytes, count, error);
//         if (made != NewFile::NameTaken) break;
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class NewFile {
    Written,
    NameTaken,  // something (a file, a folder, a link) has the name: nothing written
    Failed,     // `error` says why ("cannot write PATH: reason"); nothing left behind
};

// Writes `bytes` whole beside `path` (partial_file.h), then gives the file
// `path` only if nothing has that name by then.
NewFile writeNewFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                     std::string& error);
