// partial_file.h - writing a file under a temporary name beside it and
// renaming it into place once it is complete, so that an interrupted or
// failed write never leaves a half-written file under the real name. The
// temporary file is always made new (never an existing file, never through a
// link: a name someone else has is left to them, and another is taken), a
// link, folder or device under the real name is refused, and only the file
// this writer made is ever renamed or removed.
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

#include "platform/new_file.h"

struct PartialFile {
    std::string path;         // the real name
    std::string partialPath;  // where it is written until it is whole
    std::FILE* file = nullptr;
    FileIdentity written;  // the file made under partialPath
    bool replace = true;   // the commit may replace a file under the real name
};

// `path` with ".partial" added: the same folder, so the rename is atomic.
// The name tried first; when something has it, PATH.partial-XXXXXXXX.
std::string partialName(const std::string& path);

// Makes `path`'s partial file: false with `error` ("cannot write PATH: it is
// a symbolic link", "cannot create PATH: reason"). Whatever already has the
// partial name (an earlier run's, another writer's, a user's, a link) is
// left as it is: the file is made under another temporary name.
// With `replace` false, a name that is taken is refused ("cannot write PATH:
// it already exists"), and so is one taken by the time of the commit.
bool openPartial(PartialFile& out, const std::string& path, std::string& error,
                 bool replace = true);
// Closes the file (with `sync`, once on the disk itself) and renames it to
// its real name, if the partial name still holds the file written; false
// with `error` set and nothing of ours left behind.
bool commitPartial(PartialFile& out, bool sync, std::string& error);
// Closes and removes the partial file, if any (and if it is still ours).
void discardPartial(PartialFile& out);

// Gives the file at `from` the name `to`, if `from` is still `written` (a
// file swapped in under the temporary name is never given the real name) and
// `to` is no link, folder or device; with `replace` false, only while nothing
// has the name `to`, however recently it came. False with `error` ("cannot
// write TO: reason"), `from` left where it is. `taken` (if given) says
// whether it was refused for a name that is taken.
bool moveIntoPlace(const std::string& from, const std::string& to, const FileIdentity& written,
                   bool replace, std::string& error, bool* taken = nullptr);

// Whether anything (a file, a folder, a link, a dangling one) has the name.
bool fileNameTaken(const std::string& path);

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
