#include "graphics/blitters.h"

#include <cstring>

#include "graphics/frame_geometry.h"
#include "graphics/pixel_kernels.h"

namespace {

// The overlap of a surface placed at (x, y) with the destination, in surface
// and destination coordinates. Worked in 64 bits so that a position near the
// 32-bit limits cannot wrap around into the frame.
struct ClipRect {
    std::int64_t srcX = 0;
    std::int64_t srcY = 0;
    std::int64_t dstX = 0;
    std::int64_t dstY = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
};

bool clipToDestination(const Surface& surface, std::int32_t destWidth, std::int32_t destHeight,
                       std::int32_t x, std::int32_t y, ClipRect& clip) {
    const std::int64_t left = x;
    const std::int64_t top = y;
    const std::int64_t right = left + surface.width;
    const std::int64_t bottom = top + surface.height;
    const std::int64_t visibleLeft = left < 0 ? 0 : left;
    const std::int64_t visibleTop = top < 0 ? 0 : top;
    const std::int64_t visibleRight = right > destWidth ? destWidth : right;
    const std::int64_t visibleBottom = bottom > destHeight ? destHeight : bottom;
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom) return false;
    clip.srcX = visibleLeft - left;
    clip.srcY = visibleTop - top;
    clip.dstX = visibleLeft;
    clip.dstY = visibleTop;
    clip.columns = visibleRight - visibleLeft;
    clip.rows = visibleBottom - visibleTop;
    return true;
}

bool sameSizeAsDestination(const Surface& surface, std::int32_t destWidth,
                           std::int32_t destHeight) {
    return surface.width == destWidth && surface.height == destHeight;
}

}  // namespace

void blitOpaque(const Surface& surface, Pixel565* dest, std::int32_t destWidth,
                std::int32_t destHeight, std::int32_t x, std::int32_t y) {
    if (sameSizeAsDestination(surface, destWidth, destHeight)) {
        if (surface.byteSize != 0 && surface.pixels != nullptr)
            std::memcpy(dest, surface.pixels, surface.byteSize);
        return;
    }
    ClipRect clip;
    if (!clipToDestination(surface, destWidth, destHeight, x, y, clip)) return;
    if (surface.bitsPerPixel != 16) return;
    const std::size_t rowBytes = static_cast<std::size_t>(clip.columns) * sizeof(Pixel565);
    for (std::int64_t r = 0; r < clip.rows; ++r) {
        const Pixel565* from = surface.pixels + (clip.srcY + r) * surface.width + clip.srcX;
        Pixel565* to = dest + (clip.dstY + r) * destWidth + clip.dstX;
        std::memcpy(to, from, rowBytes);
    }
}

void blitAdditive(const Surface& surface, Pixel565* dest, std::int32_t destWidth,
                  std::int32_t destHeight, std::int32_t x, std::int32_t y) {
    if (sameSizeAsDestination(surface, destWidth, destHeight)) {
        // Adds the whole surface at (0, 0). For the 320 x 200 frames this is
        // exactly addFrame565; any other shared size adds its own pixel count
        // instead of a frame's, so a smaller destination is never overrun.
        if (surface.pixels == nullptr || destWidth <= 0 || destHeight <= 0) return;
        addPixels565(surface.pixels, dest,
                     static_cast<std::size_t>(destWidth) * static_cast<std::size_t>(destHeight));
        return;
    }
    ClipRect clip;
    if (!clipToDestination(surface, destWidth, destHeight, x, y, clip)) return;
    if (surface.bitsPerPixel != 16) return;
    for (std::int64_t r = 0; r < clip.rows; ++r) {
        const Pixel565* from = surface.pixels + (clip.srcY + r) * surface.width + clip.srcX;
        Pixel565* to = dest + (clip.dstY + r) * destWidth + clip.dstX;
        addPixels565(from, to, static_cast<std::size_t>(clip.columns));
    }
}

void addFrame565(const Pixel565* source, Pixel565* dest) {
    addPixels565(source, dest, kFramePixels);
}

void addPixel565(const Pixel565* source, Pixel565* dest) {
    *dest = saturatingSum565(*dest, *source);
}
