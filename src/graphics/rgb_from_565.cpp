#include "graphics/rgb_from_565.h"

#include <cstring>

#include "graphics/x86_intrinsics.h"

namespace {

// A 5:6:5 pixel's widened channels come apart by its two bytes: red and
// green's top bits from the high byte, green's low bits and blue from the
// low byte (green widened is (g << 2) | (g >> 4), and g >> 4 is in the high
// byte), so each byte looks up its share and the two are ORed. The shares
// are laid out so that a 32-bit word copied to memory puts red, green and
// blue in its first three bytes, whatever this CPU's byte order.
struct Split565 {
    std::uint32_t high[256];
    std::uint32_t low[256];
};

Split565 makeSplit565() {
    const std::uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    const bool littleEndian = first == 1;
    auto place = [&](unsigned red, unsigned green, unsigned blue) {
        return littleEndian ? red | green << 8 | blue << 16 : red << 24 | green << 16 | blue << 8;
    };
    Split565 split{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned greenTop = byte & 7;
        split.high[byte] = place(widen5To8(byte >> 3), (greenTop << 5) | (greenTop >> 1), 0);
        split.low[byte] = place(0, (byte >> 5) << 2, widen5To8(byte & 31));
    }
    return split;
}

void rowByTables(const std::uint16_t* pixels, std::size_t count, std::uint8_t* out) {
    static const Split565 split = makeSplit565();
    if (count == 0) return;
    auto rgbOf = [&](std::uint16_t p) { return split.high[p >> 8] | split.low[p & 255]; };
    // Four bytes a pixel, the fourth overwritten by the next pixel's red.
    for (std::size_t i = 0; i + 1 < count; ++i, out += 3) {
        const std::uint32_t rgb = rgbOf(pixels[i]);
        std::memcpy(out, &rgb, 4);
    }
    std::uint8_t last[4];
    const std::uint32_t rgb = rgbOf(pixels[count - 1]);
    std::memcpy(last, &rgb, 4);
    std::memcpy(out, last, 3);
}

#if VORNITCH_X86
// Eight pixels a step: each channel widened in 16-bit lanes, red and green
// paired into bytes, blue packed, then both shuffled into the 24 bytes of
// RGB; the pixels past the last whole eight by the tables.
__attribute__((target("ssse3"))) void rowBySsse3(const std::uint16_t* pixels, std::size_t count,
                                                 std::uint8_t* out) {
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
    // Bytes 0 to 15 of the eight pixels' RGB from the red-green pairs and the blues ...
    const __m128i pairsLow = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
    const __m128i bluesLow =
        _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    // ... and bytes 16 to 23.
    const __m128i pairsHigh =
        _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i bluesHigh =
        _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8, out += 24) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i r = _mm_srli_epi16(p, 11);
        __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), six);
        __m128i b = _mm_and_si128(p, five);
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i pairs = _mm_or_si128(r, _mm_slli_epi16(g, 8));
        const __m128i blues = _mm_packus_epi16(b, b);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_or_si128(_mm_shuffle_epi8(pairs, pairsLow), _mm_shuffle_epi8(blues, bluesLow)));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(out + 16),
            _mm_or_si128(_mm_shuffle_epi8(pairs, pairsHigh), _mm_shuffle_epi8(blues, bluesHigh)));
    }
    rowByTables(pixels + i, count - i, out);
}
#endif

Rgb565Path fastestRgb565Path() {
    return rgb565PathRuns(Rgb565Path::Ssse3) ? Rgb565Path::Ssse3 : Rgb565Path::Tables;
}

}  // namespace

bool rgb565PathRuns(Rgb565Path path) {
    switch (path) {
        case Rgb565Path::Tables:
            return true;
        case Rgb565Path::Ssse3:
#if VORNITCH_X86
            return __builtin_cpu_supports("ssse3");
#else
            return false;
#endif
    }
    return false;
}

void rgbRowFrom565By(Rgb565Path path, const std::uint16_t* pixels, std::size_t count,
                     std::uint8_t* out) {
#if VORNITCH_X86
    if (path == Rgb565Path::Ssse3) {
        rowBySsse3(pixels, count, out);
        return;
    }
#endif
    (void)path;
    rowByTables(pixels, count, out);
}

void rgbRowFrom565(const std::uint16_t* pixels, std::size_t count, std::uint8_t* out) {
    static const Rgb565Path path = fastestRgb565Path();
    rgbRowFrom565By(path, pixels, count, out);
}
