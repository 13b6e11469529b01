// ico_writer.h - a Windows icon file (.ico) of PNG pictures, the form
// Windows Vista and later read: a 6-byte header, a 16-byte directory entry
// per picture (its size, 32 bits per pixel, the length and place of its
// bytes), then each picture's PNG (8-bit RGBA) in the same order.
//
// Usage:
//     std::vector<std::uint8_t> ico;
//     if (!encodeIco({small, large}, ico, error)) fail(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGBA, not premultiplied: an icon's pictures, which Windows draws over
// whatever is behind them.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
};

// The most pixels an icon's picture may have across and down.
constexpr int kMaxIconSide = 256;

// False, with `error` naming the picture, for no pictures or more than the
// directory can count, a side outside 1 to kMaxIconSide, or a PNG libpng
// fails to make (out of memory).
bool encodeIco(const std::vector<RgbaImage>& pictures, std::vector<std::uint8_t>& bytes,
               std::string& error);
