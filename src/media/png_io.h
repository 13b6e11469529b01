// png_io.h - PNG files to and from 8-bit RGB pixels (rgb_image.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/rgb_image.h"

enum class PngSpeed {
    Compact,  // libpng, zlib level 3 and libpng's choice of filters: pictures to keep
    // For a stream of frames (media/png_writer.h): no filter, the whole
    // picture compressed in one call at the fastest level.
    Fast,
    // For a stream of frames scaled up, whose rows mostly repeat the row
    // above: as Fast, each row stored as its difference from that row.
    FastRowsRepeat,
};

// The PNG file's bytes; false only when out of memory.
bool encodePng(const RgbImage& image, PngSpeed speed, std::vector<std::uint8_t>& bytes);

// Compact, written under a temporary name and renamed once complete, so `path` is
// never a partial PNG. False with `error` (one line naming the file) when
// it cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);
// Reads any PNG libpng can read, as 8-bit RGB (alpha dropped, grey widened).
// A PNG whose header declares more than `maxPixels` pixels is refused
// before anything is allocated for them.
bool readPng(const std::string& path, RgbImage& image, std::string& error, std::uint64_t maxPixels);
