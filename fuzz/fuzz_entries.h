// fuzz_entries.h - the fuzz targets' entry points: each takes one input of
// any bytes and feeds it through the code the programs run on such a file.
//
// Usage (the libFuzzer main of each target, and the regression replay test):
//     fuzzPakPicture(bytes, byteCount);
//
// An entry returns normally on any input: bad input is refused the way the
// program refuses it. A broken promise of the code under test (a Surface
// left half filled, a decoded image of the wrong size, an archive verify
// calls clean that the demo cannot read) aborts with one line on stderr, so
// the fuzzer keeps it as a finding.
#pragma once

#include <cstddef>
#include <cstdint>

// Draw parameters, then the index and the archive; see pak_picture_entry.cpp.
void fuzzPakPicture(const std::uint8_t* bytes, std::size_t byteCount);

// An XM file, through the kit's loader and mixer.
void fuzzModule(const std::uint8_t* bytes, std::size_t byteCount);

// A PNG file, through the tools' reader.
void fuzzPngReader(const std::uint8_t* bytes, std::size_t byteCount);

// A picture, through the frames' PNG writer and back through libpng; see
// png_writer_entry.cpp.
void fuzzPngWriter(const std::uint8_t* bytes, std::size_t byteCount);

// A TGA file, through the archive tool's reader and its entry writer.
void fuzzTgaReader(const std::uint8_t* bytes, std::size_t byteCount);

// An index and an archive, through the archive tool's list, verify and
// extract walk; see pak_walk_entry.cpp.
void fuzzPakWalk(const std::uint8_t* bytes, std::size_t byteCount);

// Sound settings from the first bytes, then an XM file, through the kit as
// the capture plays it; see song_capture_entry.cpp.
void fuzzSongCapture(const std::uint8_t* bytes, std::size_t byteCount);

// A command line, through the options table as each program reads it; see
// program_options_entry.cpp.
void fuzzProgramOptions(const std::uint8_t* bytes, std::size_t byteCount);

// Edits to the default data folder, then the whole capture run on it; see
// capture_run_entry.cpp.
void fuzzCaptureRun(const std::uint8_t* bytes, std::size_t byteCount);
