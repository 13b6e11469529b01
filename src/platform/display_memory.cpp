#include "platform/display_memory.h"

#include <cstring>

void setWindowPosition(DisplayMemory& display, std::uint32_t position) {
    display.windowPosition = position;
}

void writeWindow(DisplayMemory& display, const std::uint8_t* source, std::size_t wordCount) {
    std::size_t bytes = wordCount * 4;
    if (bytes > kWindowBytes) bytes = kWindowBytes;
    const std::size_t start = static_cast<std::size_t>(display.windowPosition) * kWindowBytes;
    if (start >= kDisplayBytes) return;
    if (bytes > kDisplayBytes - start) bytes = kDisplayBytes - start;
    std::memcpy(display.bytes + start, source, bytes);
}

void copyFrameBanked(DisplayMemory& display, const Pixel565* frame) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame);
    setWindowPosition(display, 0);
    writeWindow(display, bytes, 16384);
    setWindowPosition(display, 1);
    writeWindow(display, bytes + kWindowBytes, 15616);
}

void clearDisplayMemory(DisplayMemory& display) {
    std::memset(display.bytes, 0, sizeof display.bytes);
}
