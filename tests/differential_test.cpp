// Every whole-frame operation against the plain per-pixel rule, on random
// pictures, once for each code path this CPU can run.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "graphics/pixel_kernels.h"
#include "reference_rules.h"
#include "test_support.h"

namespace {

// Runs the whole-frame drawing routines on random 5-6-5 pictures and compares each result, pixel
// for pixel, with a plain version from the ref namespace. The fixture switches the program to one
// kernel path before a test and puts the earlier path back afterwards, so the test bodies call the
// routines as any other code would. Where a routine adds to or keeps what its destination holds,
// expected and dest start as copies of the same pixels, since those old pixels are part of the
// result.
constexpr int kW = 320;
constexpr int kH = 200;
constexpr std::size_t kFramePixels = kW * kH;

using Pixels = std::vector<std::uint16_t>;

Pixels randomPixels(std::mt19937& rng, std::size_t count) {
    // Mix uniform noise with near-saturated values so clamps are exercised.
    Pixels p(count);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    std::uniform_int_distribution<int> pick(0, 3);
    for (auto& v : p) {
        const int kind = pick(rng);
        // 0x8410 is the top bit of each channel, so about one pixel in four has red and blue of at
        // least 16 and green of at least 32. Two such pixels overflow in every channel when added:
        // 16 + 16 is 32, past the limit of 31.
        v = static_cast<std::uint16_t>(kind == 0 ? (any(rng) | 0x8410) : any(rng));
    }
    return p;
}

// GoogleTest builds a new fixture object for each test, so rng_ starts from the same seed every
// time and a test feeds the same pictures to each path it runs on.
class EveryKernelPath : public ::testing::TestWithParam<KernelPath> {
   protected:
    void SetUp() override {
        saved_ = activeKernelPath();
        if (!forceKernelPath(GetParam())) GTEST_SKIP() << "this CPU cannot run the path";
    }
    // This also runs after the skip in SetUp. The chosen path outlives the fixture, so without the
    // restore it would carry over into later tests.
    void TearDown() override { forceKernelPath(saved_); }
    std::mt19937 rng_{20260612};

   private:
    KernelPath saved_ = KernelPath::Portable;
};

TEST_P(EveryKernelPath, AddFrameMatchesThePlainRule) {
    for (int round = 0; round < 8; ++round) {
        const Pixels source = randomPixels(rng_, kFramePixels);
        Pixels dest = randomPixels(rng_, kFramePixels);
        // The sum is written into dest itself, so its old pixels have to be copied before
        // addFrame565 replaces them.
        Pixels expected = dest;
        for (std::size_t i = 0; i < kFramePixels; ++i)
            expected[i] = ref::add565(expected[i], source[i]);
        addFrame565(source.data(), dest.data());
        ASSERT_TRUE(PixelsEqual(expected, dest, kW));
    }
}

TEST_P(EveryKernelPath, BlendMatchesThePlainRuleWhateverOutAliases) {
    std::uniform_int_distribution<int> weight(0, 128);
    for (int round = 0; round < 24; ++round) {
        // Round 0 has both weights full, where bright channels clamp, and round 1 has both zero,
        // which must give black. Later rounds draw the two weights independently, so they need not
        // add up to 128.
        const int wa = round == 0 ? 128 : round == 1 ? 0 : weight(rng_);
        const int wb = round == 0 ? 128 : round == 1 ? 0 : weight(rng_);
        const Pixels a = randomPixels(rng_, kFramePixels);
        const Pixels b = randomPixels(rng_, kFramePixels);
        Pixels expected(kFramePixels);
        for (std::size_t i = 0; i < kFramePixels; ++i)
            expected[i] = ref::blend565(a[i], b[i], wa, wb);
        SCOPED_TRACE(testing::Message() << "weights " << wa << ", " << wb);

        Pixels out(kFramePixels, 0);
        blendFrames(a.data(), b.data(), out.data(), wa, wb, 0);
        ASSERT_TRUE(PixelsEqual(expected, out, kW)) << "separate out";
        // Here the output replaces an input, so a kernel that stored pixels before it had read
        // both inputs for them would fail. Working on copies keeps a and b intact for the
        // reference and the next call.
        Pixels inA = a;
        blendFrames(inA.data(), b.data(), inA.data(), wa, wb, 0);
        ASSERT_TRUE(PixelsEqual(expected, inA, kW)) << "out is frameA";
        Pixels inB = b;
        blendFrames(a.data(), inB.data(), inB.data(), wa, wb, 0);
        ASSERT_TRUE(PixelsEqual(expected, inB, kW)) << "out is frameB";
    }
}

TEST_P(EveryKernelPath, WaveMatchesThePlainRule) {
    std::uniform_int_distribution<int> amplitude(-100, 100);
    std::uniform_int_distribution<int> phase(0, 5000);
    const Pixels picture = randomPixels(rng_, kFramePixels);
    const Surface source{const_cast<std::uint16_t*>(picture.data()), 128000, 16, kW, kH};
    for (int round = 0; round < 60; ++round) {
        // Rounds 0 to 40 give -20 to 20, zero included; the remaining 19 draw from -100 to 100,
        // which passes the point where amplitudes wrap at 40.
        const int amp = round < 41 ? round - 20 : amplitude(rng_);  // every small amplitude
        const int ph = phase(rng_);
        // Pixels whose displaced source falls outside the picture keep their old value. Starting
        // both buffers from the same noise shows a stray write there as a mismatch.
        Pixels expected = randomPixels(rng_, kFramePixels);
        Pixels dest = expected;
        ref::wave(picture, kW, kH, expected, amp, ph, trigTables().sine, trigTables().cosine);
        blitWave(source, dest.data(), amp, ph);
        ASSERT_TRUE(PixelsEqual(expected, dest, kW)) << "amplitude " << amp << " phase " << ph;
    }
}

// Sources of other sizes, each with exactly its own pixels (so a read
// outside it is caught by the sanitizers): the rows are still 320 apart, and
// what lies beyond the source is never read.
TEST_P(EveryKernelPath, WaveOfAnySizeReadsOnlyItsSource) {
    struct Size {
        int w, h;
    };
    std::uniform_int_distribution<int> phase(0, 5000);
    std::uniform_int_distribution<int> side(1, 700);
    // The fixed sizes put the width just under, at and just over the 320-pixel row, and include
    // pictures one pixel wide or only 3 rows high.
    std::vector<Size> sizes = {{16, 200}, {1, 300}, {320, 100}, {319, 200}, {321, 200},
                               {400, 60}, {700, 3}, {1, 1},     {360, 200}};
    // Random widths run from 1 to 700 and heights from 1 to 234, since 700 / 3 + 1 is 234.
    for (int round = 0; round < 12; ++round) sizes.push_back({side(rng_), side(rng_) / 3 + 1});
    for (const Size& size : sizes) {
        const std::size_t count = static_cast<std::size_t>(size.w * size.h);
        const Pixels picture = randomPixels(rng_, count);
        const Surface source{const_cast<std::uint16_t*>(picture.data()),
                             static_cast<std::uint32_t>(count * 2), 16, size.w, size.h};
        for (int amp : {8, -13, 16, 39}) {
            const int ph = phase(rng_);
            Pixels expected = randomPixels(rng_, count);
            Pixels dest = expected;
            ref::wave(picture, size.w, size.h, expected, amp, ph, trigTables().sine,
                      trigTables().cosine);
            blitWave(source, dest.data(), amp, ph);
            ASSERT_TRUE(PixelsEqual(expected, dest, size.w))
                << size.w << "x" << size.h << " amplitude " << amp << " phase " << ph;
        }
    }
}

TEST_P(EveryKernelPath, BlittersMatchThePlainRuleOverSizesAndPositions) {
    std::uniform_int_distribution<int> size(1, 420);
    // The range lets an image be cut by any edge or miss the frame altogether: at x = -450 even
    // the widest image, 420, ends left of column 0, and from x = 320 on it starts past the right
    // edge.
    std::uniform_int_distribution<int> position(-450, 450);
    for (int round = 0; round < 300; ++round) {
        const int w = size(rng_);
        const int h = size(rng_) / 2 + 1;
        const int x = position(rng_);
        const int y = position(rng_);
        const Pixels image = randomPixels(rng_, static_cast<std::size_t>(w * h));
        const Surface surface{const_cast<std::uint16_t*>(image.data()),
                              static_cast<std::uint32_t>(w * h * 2), 16, w, h};
        const Pixels background = randomPixels(rng_, kFramePixels);
        for (bool additive : {false, true}) {
            Pixels expected = background;
            Pixels dest = background;
            ref::draw(image, w, h, expected, kW, kH, x, y, additive);
            if (additive)
                blitAdditive(surface, dest.data(), kW, kH, x, y);
            else
                blitOpaque(surface, dest.data(), kW, kH, x, y);
            ASSERT_TRUE(PixelsEqual(expected, dest, kW))
                << (additive ? "additive " : "opaque ") << w << "x" << h << " at " << x << "," << y;
        }
    }
}

// All four paths are listed on every platform; the ones this CPU cannot run are reported as
// skipped.
INSTANTIATE_TEST_SUITE_P(Paths, EveryKernelPath,
                         ::testing::Values(KernelPath::Portable, KernelPath::Sse2, KernelPath::Avx2,
                                           KernelPath::Wasm128),
                         [](const ::testing::TestParamInfo<KernelPath>& param) {
                             // The returned text becomes part of the test name, and GoogleTest
                             // insists that names differ. A new path needs its own case, or it
                             // would fall into the default and clash with Portable.
                             switch (param.param) {
                                 case KernelPath::Sse2:
                                     return std::string("Sse2");
                                 case KernelPath::Avx2:
                                     return std::string("Avx2");
                                 case KernelPath::Wasm128:
                                     return std::string("Wasm128");
                                 default:
                                     return std::string("Portable");
                             }
                         });

}  // namespace
