// new_file.h - creating a file that was not there before, for writing: never
// an existing file, never through a symbolic link planted under the name;
// and knowing it again by its identity, whatever name it has by then.
//
// Usage:
//     std::FILE* f = createNewFile("out/frame.png.partial");
//     if (f == nullptr) fail(std::strerror(errno));   // EEXIST: something has the name
//     const FileIdentity written = identityOfFile(f);
//     ...
//     if (identityOfName("out/frame.png.partial") != written) fail("it was replaced");
//     const std::string problem = outputNameProblem("out/frame.png");
//     if (!problem.empty()) fail("cannot write out/frame.png: " + problem);
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/utf8_path.h"

// The new file opened for binary writing, or nullptr with errno set (EEXIST
// when anything, a link or a dangling link included, already has the name).
std::FILE* createNewFile(const std::string& path);

// Which file it is: the device and inode on POSIX, the volume's serial number
// and the file index on Windows. Two names with one identity are one file.
struct FileIdentity {
    bool known = false;  // false: nothing had the name, or it could not be asked
    std::uint64_t device = 0;
    std::uint64_t file = 0;
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.file == b.file;
}
inline bool operator!=(const FileIdentity& a, const FileIdentity& b) {
    return !(a == b);
}

// The identity of the open file.
FileIdentity identityOfFile(std::FILE* file);
// The identity of what has the name `path` itself: a link is not followed.
FileIdentity identityOfName(const std::string& path);

// `path` as the system compares names: as it is on POSIX, in one case on
// Windows, where "V.MP4" and "v.mp4" name one file.
std::string comparableFileName(const std::string& path);

// Why a file written as a whole and renamed to `path` must not take that
// name: it is a symbolic link (replacing it would hide where the link led,
// writing through it would write elsewhere), a folder, or something other
// than a regular file (a device, a pipe). Empty when the name is free or a
// regular file.
inline std::string outputNameProblem(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(pathFromUtf8(path), ec);
    if (ec || !std::filesystem::exists(status)) return "";
    if (std::filesystem::is_symlink(status)) return "it is a symbolic link";
    if (std::filesystem::is_directory(status)) return "it is a folder";
    if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
    return "";
}
