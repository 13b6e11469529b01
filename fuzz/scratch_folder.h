// scratch_folder.h - a private folder for an entry point whose code under
// test reads a file by name (the PNG reader), and the fuzz targets' check.
//
// Usage:
//     const std::string path = writeScratchFile("input.png", bytes);
//     readPng(path, ...);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` as the file `name` in a folder of its own under the
// system's temporary folder (made at the first call, removed at exit),
// replacing it, and returns its path. Aborts if it cannot.
std::string writeScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Aborts with `what` on stderr when `holds` is false: a broken promise of
// the code under test.
void fuzzRequire(bool holds, const char* what);
