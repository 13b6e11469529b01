#include "graphics/wave_kernels.h"

#include "graphics/frame_geometry.h"
#include "graphics/pixel_kernels.h"
#include "graphics/x86_intrinsics.h"

namespace {

constexpr std::ptrdiff_t kStride = kFrameWidth;

void rowPortable(Pixel565* destRow, const Pixel565* srcFirst, const std::int16_t* dy,
                 std::size_t count, int minDy, int maxDy) {
    for (std::size_t t = 0; t < count; ++t) {
        const int d = dy[t];
        if (d >= minDy && d <= maxDy)
            destRow[t] = srcFirst[static_cast<std::ptrdiff_t>(t) + d * kStride];
    }
}

#if VORNITCH_X86
// Neighbouring columns read from only a few distinct source rows, so a group
// of pixels loads a run from every row between the group's smallest and
// largest displacement and keeps, lane by lane, the one its own dy picks.
// The number of rows visited is held fixed at the usual spread, so the loop
// has no data-dependent branch; extra visits reload the last row harmlessly.
// A row's last group is moved back to end at the row's end and overlaps the
// group before it: writing those pixels twice is harmless, since the
// destination is never the source.

__attribute__((target("sse2"))) void rowSse2(Pixel565* destRow, const Pixel565* srcFirst,
                                             const WaveDisplacements& table, std::size_t k,
                                             std::size_t count, int minDy, int maxDy, int spread) {
    if (count < 8) {
        rowPortable(destRow, srcFirst, table.dy + k, count, minDy, maxDy);
        return;
    }
    for (std::size_t next = 0; next < count;) {
        const std::size_t t = next + 8 <= count ? next : count - 8;
        next = t + 8;
        const int first = table.windowLow[k + t];
        const int last = table.windowHigh[k + t];
        if (first < minDy || last > maxDy) {
            rowPortable(destRow + t, srcFirst + t, table.dy + k + t, 8, minDy, maxDy);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.dy + k + t));
        const Pixel565* from = srcFirst + static_cast<std::ptrdiff_t>(t);
        __m128i acc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + first * kStride));
        const int steps = last - first <= spread ? spread : last - first;
        for (int s = 1; s <= steps; ++s) {
            const int row = first + s < last ? first + s : last;
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + row * kStride));
            const __m128i pick = _mm_cmpeq_epi16(d, _mm_set1_epi16(static_cast<short>(row)));
            acc = _mm_or_si128(_mm_and_si128(pick, v), _mm_andnot_si128(pick, acc));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destRow + t), acc);
    }
}

__attribute__((target("avx2"))) void rowAvx2(Pixel565* destRow, const Pixel565* srcFirst,
                                             const WaveDisplacements& table, std::size_t k,
                                             std::size_t count, int minDy, int maxDy, int spread) {
    if (count < 16) {
        rowPortable(destRow, srcFirst, table.dy + k, count, minDy, maxDy);
        return;
    }
    for (std::size_t next = 0; next < count;) {
        const std::size_t t = next + 16 <= count ? next : count - 16;
        next = t + 16;
        const int first = table.windowLow[k + t];
        const int last = table.windowHigh[k + t];
        if (first < minDy || last > maxDy) {
            rowPortable(destRow + t, srcFirst + t, table.dy + k + t, 16, minDy, maxDy);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.dy + k + t));
        const Pixel565* from = srcFirst + static_cast<std::ptrdiff_t>(t);
        __m256i acc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + first * kStride));
        const int steps = last - first <= spread ? spread : last - first;
        for (int s = 1; s <= steps; ++s) {
            const int row = first + s < last ? first + s : last;
            const __m256i v =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + row * kStride));
            acc = _mm256_blendv_epi8(
                acc, v, _mm256_cmpeq_epi16(d, _mm256_set1_epi16(static_cast<short>(row))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destRow + t), acc);
    }
}
#endif

}  // namespace

void prepareWaveDisplacements(WaveDisplacements& table, const std::int32_t* cosine,
                              std::int32_t amp) {
    constexpr std::size_t kAll = sizeof table.dy / sizeof table.dy[0];
    for (std::size_t k = 0; k < 360; ++k)
        table.dy[k] = static_cast<std::int16_t>((cosine[k] * amp) >> 15);
    for (std::size_t k = 360; k < kAll; ++k) table.dy[k] = table.dy[k - 360];
    // Window extremes by doubling: windows of 2, 4, 8, then 16.
    constexpr std::size_t kStarts = sizeof table.windowLow / sizeof table.windowLow[0];
    std::int16_t low[kAll];
    std::int16_t high[kAll];
    for (std::size_t k = 0; k < kAll; ++k) low[k] = high[k] = table.dy[k];
    for (std::size_t width = 1; width < WaveDisplacements::kWindow; width *= 2)
        for (std::size_t k = 0; k + width < kAll; ++k) {
            low[k] = low[k + width] < low[k] ? low[k + width] : low[k];
            high[k] = high[k + width] > high[k] ? high[k + width] : high[k];
        }
    for (std::size_t k = 0; k < kStarts; ++k) {
        table.windowLow[k] = low[k];
        table.windowHigh[k] = high[k];
    }
    // The spread that nearly every group of sixteen keeps within: the SIMD
    // rows visit that many source rows without a branch, and take the
    // rare wider group through a longer loop.
    int groupsBySpan[81] = {};
    for (std::size_t k = 0; k < 360; ++k) ++groupsBySpan[high[k] - low[k]];
    int covered = 0;
    table.spread = 0;
    while (table.spread < 80 && (covered += groupsBySpan[table.spread]) < 350) ++table.spread;
}

void waveRow565(Pixel565* destRow, const Pixel565* srcFirst, const WaveDisplacements& table,
                std::size_t k, std::size_t count, int minDy, int maxDy) {
#if VORNITCH_X86
    const int spread = table.spread;
    switch (activeKernelPath()) {
        case KernelPath::Avx2:
            rowAvx2(destRow, srcFirst, table, k, count, minDy, maxDy, spread);
            return;
        case KernelPath::Sse2:
            rowSse2(destRow, srcFirst, table, k, count, minDy, maxDy, spread);
            return;
        default:
            break;
    }
#endif
    rowPortable(destRow, srcFirst, table.dy + k, count, minDy, maxDy);
}
