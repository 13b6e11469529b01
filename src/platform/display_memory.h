// display_memory.h - the emulated video card: 128000 bytes of display memory
// seen through a 64 KB window whose position selects which 64 KB it shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/frame_geometry.h"
#include "graphics/surface.h"

constexpr std::size_t kDisplayBytes = kFrameBytes;
constexpr std::size_t kWindowBytes = 65536;

struct DisplayMemory {
    std::uint8_t bytes[kDisplayBytes] = {};
    std::uint32_t windowPosition = 0;  // in 64 KB steps
};

// Positions the window at position * 64 KB of display memory.
void setWindowPosition(DisplayMemory& display, std::uint32_t position);

// Writes `wordCount` 32-bit words to the window from its start. Bytes that
// fall beyond the end of display memory are dropped, as on the card.
void writeWindow(DisplayMemory& display, const std::uint8_t* source, std::size_t wordCount);

// The frame copy: window position 0 and 16384 words (bytes 0..65535), then
// position 1 and 15616 words (bytes 65536..127999). The bank boundary falls
// inside row 102, after its first 128 pixels.
void copyFrameBanked(DisplayMemory& display, const Pixel565* frame);

// Clears display memory, as setting a mode does.
void clearDisplayMemory(DisplayMemory& display);
