// partial_file.h - writing a file under a temporary name beside it and
// renaming it into place once it is complete, so that an interrupted or
// failed write never leaves a half-written file under the real name. The
// temporary file is always made new (never an existing file, never through a
// link), and a link, folder or device under the real name is refused.
//
// Usage:
//     PartialFile out;
//     if (!openPartial(out, "out/frame.png", error)) fail(error);
//     ...write to out.file...
//     if (!commitPartial(out, false, error)) fail(error);   // or discardPartial(out)
// or, for bytes at hand, writeWholeFile("out/frame.png", bytes, n, error), or
// writeWholeNewFile for a name that must not replace anything (a screenshot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct PartialFile {
    std::string path;         // the real name
    std::string partialPath;  // where it is written until it is whole
    std::FILE* file = nullptr;
};

// `path` with ".partial" added: the same folder, so the rename is atomic.
std::string partialName(const std::string& path);

// Makes `path`'s partial file: false with `error` ("cannot write PATH: it is
// a symbolic link", "cannot create PATH: reason"). A partial file an earlier
// run left (or a link planted under that name) is removed first, never
// written through.
bool openPartial(PartialFile& out, const std::string& path, std::string& error);
// Closes the file (with `sync`, once on the disk itself) and renames it to
// its real name; false with `error` set and nothing left behind.
bool commitPartial(PartialFile& out, bool sync, std::string& error);
// Closes and removes the partial file, if any.
void discardPartial(PartialFile& out);

// Writes `bytes` to `path` whole: under the partial name, then renamed. False
// with `error` ("cannot write PATH: reason") and nothing left behind.
bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error, bool sync = false);

enum class WholeNewFile {
    Written,
    NameTaken,  // something (a file, a folder, a link) has the name: nothing written
    Failed,     // `error` says why, naming `path`; nothing left behind
};

// As writeWholeFile, but never replacing anything: the whole file is given
// `path` only if nothing has that name by then, however recently it came.
WholeNewFile writeWholeNewFile(const std::string& path, const std::uint8_t* bytes,
                               std::size_t count, std::string& error);
