/*
 * Adds and blends runs of 5:6:5 pixels with plain, SSE2 and AVX2 loops that follow the same
 * arithmetic. The public functions switch once per call on a shared path value, set from the CPU's
 * abilities at first use and replaceable through forceKernelPath. The vector loops handle whole
 * groups of 8 or 16 pixels and pass the remainder to the plain loops, so a change to the rule has
 * to be made in all three versions.
 */
#include "graphics/pixel_kernels.h"

#include "graphics/x86_intrinsics.h"

namespace {

// Plain path: one pixel at a time, exactly the rule.
void addPortable(const Pixel565* source, Pixel565* dest, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dest[i] = saturatingSum565(dest[i], source[i]);
}

// The shift truncates, and the clamp matters once the weights add up to more than 128: 31 and 31
// at 128 each give 7936 >> 7 = 62, held to 31. At weights 80 and 60, channels 20 and 10 give 2200
// >> 7 = 17.
inline unsigned blendChannel(unsigned ca, unsigned cb, int weightA, int weightB, unsigned max) {
    const unsigned v =
        (static_cast<unsigned>(weightA) * ca + static_cast<unsigned>(weightB) * cb) >> 7;
    return v > max ? max : v;
}

void blendPortable(const Pixel565* a, const Pixel565* b, Pixel565* out, std::size_t count,
                   int weightA, int weightB) {
    for (std::size_t i = 0; i < count; ++i) {
        // Both inputs are read before out[i] is written, which is what lets `out` be the same
        // array as `a` or `b`.
        const unsigned pa = a[i];
        const unsigned pb = b[i];
        const unsigned red = blendChannel(pa >> 11, pb >> 11, weightA, weightB, 31);
        const unsigned green = blendChannel((pa >> 5) & 63, (pb >> 5) & 63, weightA, weightB, 63);
        const unsigned blue = blendChannel(pa & 31, pb & 31, weightA, weightB, 31);
        out[i] = static_cast<Pixel565>((red << 11) | (green << 5) | blue);
    }
}

#if VORNITCH_X86
// SSE2 is part of x86-64, so this path needs no run-time check there.
// Saturating add: each field is moved to the top of its 16-bit lane so that
// the unsigned saturating add clamps exactly at the field's maximum.
__attribute__((target("sse2"))) void addSse2(const Pixel565* source, Pixel565* dest,
                                             std::size_t count) {
    // Red already sits at the top of the lane, so it is masked in place; 0xFC00 selects green
    // after a left shift by 5, and 0x07E0 selects it back in its own position.
    const __m128i redMask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i greenTop = _mm_set1_epi16(static_cast<short>(0xFC00));
    const __m128i greenMask = _mm_set1_epi16(0x07E0);
    std::size_t i = 0;
    // Written as i + 8 <= count because count - 8 would wrap around for an unsigned count below 8.
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        // Red 20 + 15 is 0xA000 + 0x7800, which saturates to 0xFFFF; the outer mask then clears
        // the low bits, leaving 0xF800, or 31. Without it those ones would spill into green and
        // blue.
        const __m128i red = _mm_and_si128(
            _mm_adds_epu16(_mm_and_si128(p, redMask), _mm_and_si128(q, redMask)), redMask);
        // The left shift also carries blue up to bits 5-9, so greenTop must remove it before the
        // sum, or it could carry into green. A saturated 0xFFFF comes back as 0x07FF, and
        // greenMask cuts that to 63 in place.
        const __m128i green = _mm_and_si128(
            _mm_srli_epi16(_mm_adds_epu16(_mm_and_si128(_mm_slli_epi16(p, 5), greenTop),
                                          _mm_and_si128(_mm_slli_epi16(q, 5), greenTop)),
                           5),
            greenMask);
        // No masks are needed: shifting left by 11 pushes red and green out of the lane, and the
        // logical shift back turns a saturated 0xFFFF into 31.
        const __m128i blue =
            _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(p, 11), _mm_slli_epi16(q, 11)), 11);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                         _mm_or_si128(_mm_or_si128(red, green), blue));
    }
    // At most 7 pixels are left here, or the whole run when count is below 8.
    addPortable(source + i, dest + i, count - i);
}

// The steps of addSse2 on sixteen lanes. The target attribute lets the compiler use AVX2 in this
// function alone, so it may be called only after the CPU check has passed.
__attribute__((target("avx2"))) void addAvx2(const Pixel565* source, Pixel565* dest,
                                             std::size_t count) {
    const __m256i redMask = _mm256_set1_epi16(static_cast<short>(0xF800));
    const __m256i greenTop = _mm256_set1_epi16(static_cast<short>(0xFC00));
    const __m256i greenMask = _mm256_set1_epi16(0x07E0);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        const __m256i red = _mm256_and_si256(
            _mm256_adds_epu16(_mm256_and_si256(p, redMask), _mm256_and_si256(q, redMask)), redMask);
        const __m256i green = _mm256_and_si256(
            _mm256_srli_epi16(
                _mm256_adds_epu16(_mm256_and_si256(_mm256_slli_epi16(p, 5), greenTop),
                                  _mm256_and_si256(_mm256_slli_epi16(q, 5), greenTop)),
                5),
            greenMask);
        const __m256i blue = _mm256_srli_epi16(
            _mm256_adds_epu16(_mm256_slli_epi16(p, 11), _mm256_slli_epi16(q, 11)), 11);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                            _mm256_or_si256(_mm256_or_si256(red, green), blue));
    }
    addPortable(source + i, dest + i, count - i);
}

// Blend: with weights of at most 128, a weighted channel sum stays below
// 63 * 256, so it fits a signed 16-bit lane and a signed min clamps it.
__attribute__((target("sse2"))) void blendSse2(const Pixel565* a, const Pixel565* b, Pixel565* out,
                                               std::size_t count, int weightA, int weightB) {
    const __m128i wa = _mm_set1_epi16(static_cast<short>(weightA));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(weightB));
    const __m128i max5 = _mm_set1_epi16(31);
    const __m128i max6 = _mm_set1_epi16(63);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Both groups are loaded before the store, so `out` may equal an input exactly. An overlap
        // shifted by a few pixels would give other results than the plain loop, which rereads
        // pixels it has just written.
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i red = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(pa, 11), wa),
                                    _mm_mullo_epi16(_mm_srli_epi16(pb, 11), wb));
        // The clamp has to come before the shift up: an unclamped 62 << 11 would lose its top bit
        // in the 16-bit lane and come out as red 30.
        red = _mm_slli_epi16(_mm_min_epi16(_mm_srli_epi16(red, 7), max5), 11);
        __m128i green =
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(pa, 5), max6), wa),
                          _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(pb, 5), max6), wb));
        // Here a missing clamp would damage the neighbour instead: 126 << 5 is 0x0FC0, which sets
        // bit 11, the lowest bit of red.
        green = _mm_slli_epi16(_mm_min_epi16(_mm_srli_epi16(green, 7), max6), 5);
        __m128i blue = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(pa, max5), wa),
                                     _mm_mullo_epi16(_mm_and_si128(pb, max5), wb));
        blue = _mm_min_epi16(_mm_srli_epi16(blue, 7), max5);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_or_si128(red, green), blue));
    }
    blendPortable(a + i, b + i, out + i, count - i, weightA, weightB);
}

// Same arithmetic as blendSse2 over sixteen pixels. Each operation stays within its 16-bit lane,
// so the split of the register into two 128-bit halves does not matter.
__attribute__((target("avx2"))) void blendAvx2(const Pixel565* a, const Pixel565* b, Pixel565* out,
                                               std::size_t count, int weightA, int weightB) {
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(weightA));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(weightB));
    const __m256i max5 = _mm256_set1_epi16(31);
    const __m256i max6 = _mm256_set1_epi16(63);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        __m256i red = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(pa, 11), wa),
                                       _mm256_mullo_epi16(_mm256_srli_epi16(pb, 11), wb));
        red = _mm256_slli_epi16(_mm256_min_epi16(_mm256_srli_epi16(red, 7), max5), 11);
        __m256i green = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(pa, 5), max6), wa),
            _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(pb, 5), max6), wb));
        green = _mm256_slli_epi16(_mm256_min_epi16(_mm256_srli_epi16(green, 7), max6), 5);
        __m256i blue = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(pa, max5), wa),
                                        _mm256_mullo_epi16(_mm256_and_si256(pb, max5), wb));
        blue = _mm256_min_epi16(_mm256_srli_epi16(blue, 7), max5);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_or_si256(red, green), blue));
    }
    blendPortable(a + i, b + i, out + i, count - i, weightA, weightB);
}
#endif

bool cpuHas(KernelPath path) {
    switch (path) {
        case KernelPath::Portable:
            return true;
#if VORNITCH_X86
        case KernelPath::Sse2:
            return __builtin_cpu_supports("sse2");
        case KernelPath::Avx2:
            return __builtin_cpu_supports("avx2");
#else
        case KernelPath::Sse2:
        case KernelPath::Avx2:
            return false;
#endif
    }
    // Reached by values without a case above, such as Wasm128, which therefore can be neither
    // chosen nor forced.
    return false;
}

// Tried from widest to narrowest; the order matters because a CPU with AVX2 also reports SSE2.
KernelPath bestPath() {
    if (cpuHas(KernelPath::Avx2)) return KernelPath::Avx2;
    if (cpuHas(KernelPath::Sse2)) return KernelPath::Sse2;
    return KernelPath::Portable;
}

// Returns a reference so that forceKernelPath can assign through it. The static is initialised on
// the first call, and later calls do not query the CPU again.
KernelPath& currentPath() {
    static KernelPath path = bestPath();
    return path;
}

}  // namespace

KernelPath activeKernelPath() {
    return currentPath();
}

// A refused path leaves the current one in place, which keeps the dispatchers from running
// instructions the CPU lacks. A forced path lasts until the next successful call; read
// activeKernelPath beforehand to be able to restore it.
bool forceKernelPath(KernelPath path) {
    if (!cpuHas(path)) return false;
    currentPath() = path;
    return true;
}

void addPixels565(const Pixel565* source, Pixel565* dest, std::size_t count) {
    switch (currentPath()) {
#if VORNITCH_X86
        case KernelPath::Avx2:
            addAvx2(source, dest, count);
            return;
        case KernelPath::Sse2:
            addSse2(source, dest, count);
            return;
#endif
        // Takes Portable on x86 and every value on other builds, where the vector cases are
        // compiled out.
        default:
            addPortable(source, dest, count);
            return;
    }
}

// Keeping the weights within 0..128 is the caller's duty: the vector paths multiply in 16-bit
// lanes and the plain path in full unsigned ints, so larger weights can make their results differ.
void blendPixels565(const Pixel565* a, const Pixel565* b, Pixel565* out, std::size_t count,
                    int weightA, int weightB) {
    switch (currentPath()) {
#if VORNITCH_X86
        case KernelPath::Avx2:
            blendAvx2(a, b, out, count, weightA, weightB);
            return;
        case KernelPath::Sse2:
            blendSse2(a, b, out, count, weightA, weightB);
            return;
#endif
        default:
            blendPortable(a, b, out, count, weightA, weightB);
            return;
    }
}
