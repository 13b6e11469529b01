#include "media/crc32.h"

#include "graphics/x86_intrinsics.h"

namespace {

// Eight tables, so that eight bytes are folded in per step ("slicing by
// eight"); table 0 is the usual byte-at-a-time table.
struct Tables {
    std::uint32_t t[8][256];
    Tables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

// The running value `c` (not yet inverted at the end) over `size` bytes.
std::uint32_t foldByTables(std::uint32_t c, const std::uint8_t* bytes, std::size_t size) {
    static const Tables tables;
    const auto& t = tables.t;
    while (size >= 8) {
        // Bytes taken in address order, so the result does not depend on
        // the machine's byte order.
        const std::uint32_t low =
            c ^ (static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                 static_cast<std::uint32_t>(bytes[2]) << 16 |
                 static_cast<std::uint32_t>(bytes[3]) << 24);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
        bytes += 8;
        size -= 8;
    }
    while (size-- > 0) c = t[0][(c ^ *bytes++) & 0xFF] ^ (c >> 8);
    return c;
}

#if VORNITCH_X86
__attribute__((target("sse2"))) inline __m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// a * x^n + b: a's low half times k's low half (x^n's residue), its high
// half times k's high half (x^(n - 64)'s).
__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i a, __m128i k, __m128i b) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), b);
}

// Folding with carry-less multiplication (the method of Intel's paper on
// CRCs with PCLMULQDQ, bit-reflected). Four 128-bit lanes take 64 bytes a
// step: each lane's two halves are multiplied by x^544 and x^480 mod P
// and the next 64 bytes added. The lanes are then folded into one with
// x^160 and x^96, that down to 64 bits with x^64, and the rest reduced to
// the 32-bit remainder by Barrett's method (mu = x^64 / P). Each constant
// is the bit-reflected residue shifted left one bit, as reflected products
// come out one bit short. Takes a multiple of 16 bytes, at least 64;
// returns the running value.
__attribute__((target("pclmul,sse2"))) std::uint32_t foldByMultiplying(std::uint32_t c,
                                                                       const std::uint8_t* bytes,
                                                                       std::size_t size) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i polyMu = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32s = _mm_set_epi32(0, -1, 0, -1);
    __m128i x1 = _mm_xor_si128(load16(bytes), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load16(bytes + 16);
    __m128i x3 = load16(bytes + 32);
    __m128i x4 = load16(bytes + 48);
    bytes += 64;
    size -= 64;
    while (size >= 64) {
        x1 = fold(x1, k1k2, load16(bytes));
        x2 = fold(x2, k1k2, load16(bytes + 16));
        x3 = fold(x3, k1k2, load16(bytes + 32));
        x4 = fold(x4, k1k2, load16(bytes + 48));
        bytes += 64;
        size -= 64;
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    while (size >= 16) {
        x1 = fold(x1, k3k4, load16(bytes));
        bytes += 16;
        size -= 16;
    }
    // 128 bits to 64.
    __m128i x2b = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32s);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), x2b);
    // Barrett reduction to 32 bits.
    x2b = _mm_and_si128(x1, low32s);
    x2b = _mm_clmulepi64_si128(x2b, polyMu, 0x10);
    x2b = _mm_and_si128(x2b, low32s);
    x2b = _mm_clmulepi64_si128(x2b, polyMu, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}
#endif

std::uint32_t crcBy(Crc32Path path, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
#if VORNITCH_X86
    if (path == Crc32Path::CarrylessMultiply && size >= 64) {
        const std::size_t folded = size & ~std::size_t{15};
        c = foldByMultiplying(c, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#else
    (void)path;
#endif
    return foldByTables(c, bytes, size) ^ 0xFFFFFFFFu;
}

Crc32Path fastestPath() {
    return crc32PathRuns(Crc32Path::CarrylessMultiply) ? Crc32Path::CarrylessMultiply
                                                       : Crc32Path::Tables;
}

}  // namespace

bool crc32PathRuns(Crc32Path path) {
    switch (path) {
        case Crc32Path::Tables:
            return true;
        case Crc32Path::CarrylessMultiply:
#if VORNITCH_X86
            return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
#else
            return false;
#endif
    }
    return false;
}

std::uint32_t crc32By(Crc32Path path, const void* data, std::size_t size) {
    return crcBy(path, data, size);
}

std::uint32_t crc32Of(const void* data, std::size_t size) {
    static const Crc32Path path = fastestPath();
    return crcBy(path, data, size);
}
