#include "graphics/surface.h"

#include <cstdlib>
#include <cstring>

void resetSurface(Surface& surface) {
    surface.pixels = nullptr;
    surface.byteSize = 0;
    surface.bitsPerPixel = 0;
    surface.width = 0;
    surface.height = 0;
}

void createSurface(Surface& surface, std::uint32_t byteSize, std::uint8_t bitsPerPixel,
                   std::int32_t width, std::int32_t height) {
    // malloc(0) may return null or a unique pointer; ask for one byte so a
    // zero-sized Surface is still distinguishable from a failed allocation.
    void* memory = std::malloc(byteSize == 0 ? 1 : byteSize);
    if (memory == nullptr) {
        // Nothing can be drawn into missing memory; an empty Surface is what
        // every blitter already treats as "draw nothing".
        resetSurface(surface);
        return;
    }
    surface.byteSize = byteSize;
    surface.pixels = static_cast<Pixel565*>(memory);
    surface.width = width;
    surface.height = height;
    surface.bitsPerPixel = bitsPerPixel;
}

void clearSurface(Surface& surface) {
    if (surface.byteSize == 0 || surface.pixels == nullptr) return;
    std::memset(surface.pixels, 0, surface.byteSize);
}

void releaseSurface(Surface& surface) {
    std::free(surface.pixels);
    resetSurface(surface);
}

void convert555To565(Pixel565* pixels, std::uint32_t byteCount) {
    const std::uint32_t count = byteCount / 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned p = pixels[i];
        // Red (bits 10-14) moves up one place, green (5-9) moves up one
        // place, blue stays: two masked shifts do all three at once.
        pixels[i] = static_cast<Pixel565>(((p & 0x7FE0u) << 1) | (p & 0x001Fu));
    }
}
