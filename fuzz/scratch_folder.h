// scratch_folder.h - a private folder for the files an entry point reads by
// name (the archive reader reads "index.dat" from the current directory).
//
// Usage:
//     enterScratchFolder();                         // once; later calls do nothing
//     writeScratchFile("index.dat", bytes);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes a new folder under the system's temporary folder, makes it the
// current directory, and removes it at exit. Aborts if it cannot.
void enterScratchFolder();

// Writes `bytes` as the file `name` in the current directory, replacing it.
// Aborts if it cannot.
void writeScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Aborts with `what` on stderr when `holds` is false: a broken promise of
// the code under test.
void fuzzRequire(bool holds, const char* what);
