// png_io.h - PNG files to and from 8-bit RGB pixels, and the 5:6:5 / 5:5:5
// conversions the tools need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3, top row first
};

enum class PngSpeed {
    Compact,  // zlib level 3 and libpng's choice of filters: pictures to keep
    Fast,     // for a stream of frames: under half the time
    // For a stream of frames scaled up, whose rows mostly repeat the row
    // above: each row stored as its difference from that row.
    FastRowsRepeat,
};

// The PNG file's bytes; false only when libpng fails (out of memory).
bool encodePng(const RgbImage& image, PngSpeed speed, std::vector<std::uint8_t>& bytes);

// Compact, written under a temporary name and renamed once complete, so `path` is
// never a partial PNG. False with `error` (one line naming the file) when
// it cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);
// Reads any PNG libpng can read, as 8-bit RGB (alpha dropped, grey widened).
// A PNG whose header declares more than `maxPixels` pixels is refused
// before anything is allocated for them.
bool readPng(const std::string& path, RgbImage& image, std::string& error, std::uint64_t maxPixels);

// 5:6:5 little-endian pixels to RGB, each channel widened by repeating its top bits.
RgbImage rgbFrom565(const std::uint16_t* pixels, int width, int height);
// 5:5:5 words to RGB, the same way.
RgbImage rgbFrom555(const std::uint16_t* pixels, int width, int height);
// One 8-bit RGB colour as a 5:5:5 word, each channel rounded to its nearest 5-bit value.
std::uint16_t pixel555FromRgb(unsigned red, unsigned green, unsigned blue);
// RGB to 5:5:5 words, pixel by pixel as pixel555FromRgb.
std::vector<std::uint16_t> pixels555From(const RgbImage& image);
