// Per-frame cost of the graphics operations, each beside memcpy of one
// 128000-byte frame (the bound) and the plain per-pixel form of the same
// operation. At the end, every time is printed as a ratio to memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "graphics/frame_geometry.h"
#include "graphics/surface.h"
#include "reference_rules.h"

namespace {

// Times the frame operations on noise-filled 16-bit frames, pairing each with a plain twin that
// does the same work pixel by pixel, and uses memcpy of a frame as the yardstick. Each benchmark
// builds its own Frames, so nothing carries over from one to another, though several work in place
// and feed one pass's result to the next. RatioReporter gathers the times as they come in and
// divides them by the memcpy time at the end, so that one must be among the benchmarks run.
constexpr int kW = kFrameWidth;
constexpr int kH = kFrameHeight;

// A fixed seed gives the same pixels on every run, which keeps timings comparable between runs and
// between an operation and its twin.
std::vector<std::uint16_t> noise(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint16_t> v(count);
    // The mask clears the top bit of each 5-6-5 channel (0xFFFF becomes 0x7BEF), so two fresh
    // noise pixels add up without any channel overflowing: at most 15 + 15 for red and blue, 31 +
    // 31 for green.
    for (auto& p : v) p = static_cast<std::uint16_t>(rng() & 0x7BEF);
    return v;
}

struct Frames {
    std::vector<std::uint16_t> a = noise(kFramePixels, 1);
    std::vector<std::uint16_t> b = noise(kFramePixels, 2);
    std::vector<std::uint16_t> out = noise(kFramePixels, 3);
};

// The Surface is given the vector's own buffer, so the vector must outlive it and must not be
// resized meanwhile. The size is in bytes, two per pixel: 200 x 40 gives 16000.
Surface surfaceOf(std::vector<std::uint16_t>& pixels, int w, int h) {
    return Surface{pixels.data(), static_cast<std::uint32_t>(w * h * 2), 16, w, h};
}

void BM_Memcpy(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        std::memcpy(f.out.data(), f.a.data(), kFramePixels * 2);
        // Makes the compiler treat memory as read here, so it cannot drop a pass whose output the
        // next one overwrites.
        benchmark::ClobberMemory();
    }
}

void BM_AddFrame565(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        addFrame565(f.a.data(), f.out.data());
        benchmark::ClobberMemory();
    }
}

void BM_AddFrame565_Plain(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFramePixels; ++i) f.out[i] = ref::add565(f.out[i], f.a[i]);
        benchmark::ClobberMemory();
    }
}

void BM_BlendFrames(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        // f.b is both an input and the destination, matching the twin, which stores its result
        // back into f.b; later passes blend into what earlier ones left.
        blendFrames(f.a.data(), f.b.data(), f.b.data(), 80, 60, 0);
        benchmark::ClobberMemory();
    }
}

void BM_BlendFrames_Plain(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFramePixels; ++i)
            f.b[i] = ref::blend565(f.a[i], f.b[i], 80, 60);
        benchmark::ClobberMemory();
    }
}

void BM_BlitWave(benchmark::State& state) {
    Frames f;
    const Surface source = surfaceOf(f.a, kW, kH);
    int phase = 0;
    for (auto _ : state) {
        // The phase moves on by 5 before each call, so passes do not repeat one fixed wave; the
        // twin takes the same steps 5, 10, 15.
        blitWave(source, f.out.data(), 8, phase += 5);
        benchmark::ClobberMemory();
    }
}

void BM_BlitWave_Plain(benchmark::State& state) {
    Frames f;
    int phase = 0;
    for (auto _ : state) {
        ref::wave(f.a, kW, kH, f.out, 8, phase += 5, trigTables().sine, trigTables().cosine);
        benchmark::ClobberMemory();
    }
}

void BM_BlitAdditive_FullFrame(benchmark::State& state) {
    Frames f;
    const Surface source = surfaceOf(f.a, kW, kH);
    for (auto _ : state) {
        blitAdditive(source, f.out.data(), kW, kH, 0, 0);
        benchmark::ClobberMemory();
    }
}

void BM_BlitAdditive_FullFrame_Plain(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        ref::draw(f.a, kW, kH, f.out, kW, kH, 0, 0, true);
        benchmark::ClobberMemory();
    }
}

void BM_BlitAdditive_200x40(benchmark::State& state) {
    Frames f;
    std::vector<std::uint16_t> text = noise(200 * 40, 4);
    const Surface source = surfaceOf(text, 200, 40);
    for (auto _ : state) {
        // At (60, 80) the picture covers columns 60 to 259 and rows 80 to 119, wholly inside the
        // frame, so no clipping is timed. It has 8000 pixels, an eighth of a frame, yet its ratio
        // is still taken against a full-frame memcpy.
        blitAdditive(source, f.out.data(), kW, kH, 60, 80);
        benchmark::ClobberMemory();
    }
}

void BM_BlitAdditive_200x40_Plain(benchmark::State& state) {
    Frames f;
    std::vector<std::uint16_t> text = noise(200 * 40, 4);
    for (auto _ : state) {
        ref::draw(text, 200, 40, f.out, kW, kH, 60, 80, true);
        benchmark::ClobberMemory();
    }
}

void BM_BlitOpaque_160x120(benchmark::State& state) {
    Frames f;
    std::vector<std::uint16_t> image = noise(160 * 120, 5);
    const Surface source = surfaceOf(image, 160, 120);
    for (auto _ : state) {
        // Also wholly inside the frame: columns 100 to 259, rows 40 to 159, or 30 % of the frame's
        // pixels.
        blitOpaque(source, f.out.data(), kW, kH, 100, 40);
        benchmark::ClobberMemory();
    }
}

void BM_BlitOpaque_160x120_Plain(benchmark::State& state) {
    Frames f;
    std::vector<std::uint16_t> image = noise(160 * 120, 5);
    for (auto _ : state) {
        // The last argument picks the rule: false copies opaquely here, true adds in the additive
        // twins.
        ref::draw(image, 160, 120, f.out, kW, kH, 100, 40, false);
        benchmark::ClobberMemory();
    }
}

void BM_ClearSurface(benchmark::State& state) {
    Frames f;
    Surface frame = surfaceOf(f.out, kW, kH);
    for (auto _ : state) {
        clearSurface(frame);
        benchmark::ClobberMemory();
    }
}

void BM_ClearSurface_Plain(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFramePixels; ++i) {
            f.out[i] = 0;
            // Forces each store to happen by itself; without it the compiler could turn the loop
            // into a memset, and this would no longer be the per-pixel form.
            benchmark::DoNotOptimize(f.out[i]);
        }
        benchmark::ClobberMemory();
    }
}

void BM_Convert555To565(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        // Converts in place, so from the second pass on the input is already converted. The twin
        // does likewise, and its work per pixel does not depend on the value.
        convert555To565(f.out.data(), kFramePixels * 2);
        benchmark::ClobberMemory();
    }
}

void BM_Convert555To565_Plain(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFramePixels; ++i) {
            const unsigned p = f.out[i];
            // Red and green move up one bit while blue stays, leaving green's new lowest bit 0:
            // 0x7FFF becomes 0xFFDF.
            f.out[i] = static_cast<std::uint16_t>((((p >> 10) & 31) << 11) |
                                                  (((p >> 5) & 31) << 6) | (p & 31));
            benchmark::DoNotOptimize(f.out[i]);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_AddFrame565);
BENCHMARK(BM_AddFrame565_Plain);
BENCHMARK(BM_BlendFrames);
BENCHMARK(BM_BlendFrames_Plain);
BENCHMARK(BM_BlitWave);
BENCHMARK(BM_BlitWave_Plain);
BENCHMARK(BM_BlitAdditive_FullFrame);
BENCHMARK(BM_BlitAdditive_FullFrame_Plain);
BENCHMARK(BM_BlitAdditive_200x40);
BENCHMARK(BM_BlitAdditive_200x40_Plain);
BENCHMARK(BM_BlitOpaque_160x120);
BENCHMARK(BM_BlitOpaque_160x120_Plain);
BENCHMARK(BM_ClearSurface);
BENCHMARK(BM_ClearSurface_Plain);
BENCHMARK(BM_Convert555To565);
BENCHMARK(BM_Convert555To565_Plain);

// The usual console table, then every result as a multiple of memcpy.
class RatioReporter : public benchmark::ConsoleReporter {
   public:
    // Keeps measured runs and passes over aggregates such as mean or median, which repetitions
    // would add as extra rows.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Looked up after the runs, so BM_Memcpy need not come first; with repetitions the last
        // one counts. If a filter left it out, the time stays 0 and no ratios are printed.
        double memcpyTime = 0;
        for (const auto& t : times_)
            if (t.first == "BM_Memcpy") memcpyTime = t.second;
        if (memcpyTime <= 0) return;
        std::printf("\nper frame, as a multiple of memcpy of one 128000-byte frame:\n");
        // The + 3 skips the "BM_" that each registered name must start with. The times share the
        // default unit, so they divide directly: 3000 against a memcpy of 1500 prints 2.00 x.
        // Giving one benchmark another unit would skew its ratio.
        for (const auto& t : times_)
            std::printf("  %-36s %7.2f x\n", t.first.c_str() + 3, t.second / memcpyTime);
    }

   private:
    // A vector rather than a map, so the ratios print in the order the benchmarks ran, with each
    // operation next to its twin.
    std::vector<std::pair<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
