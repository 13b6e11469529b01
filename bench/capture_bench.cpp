// The whole default presentation captured headless: frames hashed as for
// --log (how many times faster than real time it runs), and every frame
// written as a PNG as --out does, as it is and at --scale 4, on as many
// workers as the process may use (`taskset -c 0-3 ./capture_bench` for four
// cores), with the times as multiples of the log-only capture's. Each run
// sets up and tears down its own frames and pictures, so the runs are alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "build_paths.h"
#include "graphics/frame_geometry.h"
#include "media/crc32.h"
#include "media/deflate_whole.h"
#include "media/frame_scale.h"
#include "media/partial_file.h"
#include "media/png_frames.h"
#include "media/png_io.h"
#include "media/yuv420.h"
#include "platform/cpu_cores.h"
#include "platform/headless.h"
#include "platform/retrace_clock.h"
#include "sequence/demo.h"

namespace {

// Times the capture path with Google Benchmark, from whole headless presentations down to the CRC,
// scaling and encoding of one synthetic frame. The whole-run benchmarks hand callbacks to runDemo
// through a DemoRun and publish what they saw as counters. RealTimeReporter then reads those
// results by benchmark and counter name, prints the speed against real time as a result arrives,
// and compares the two captures once the runs are over. The names and time units given at
// registration are therefore part of what the reporter depends on.
void BM_CaptureWholeDemo(benchmark::State& state) {
    std::uint64_t audioBytes = 0;
    std::uint32_t crc = 0;
    std::uint64_t frames = 0;
    double virtualSeconds = 0;
    DemoRun run;
    run.dataFolder = buildPaths::dataDir;
    run.seed = 1;
    // This total grows over all iterations, so the audio_MB counter divides it by the iteration
    // count; virtualSeconds and frames are overwritten by each run and need no division.
    run.captureAudio = [&](const std::uint8_t*, std::size_t n) { audioBytes += n; };
    // XOR folds the frame checksums into one value, which DoNotOptimize uses after the loop so
    // that the hashing cannot be dropped as unused.
    run.onFrame = [&](const DemoFrame& f) { crc ^= crc32Of(f.displayBytes, kFrameBytes); };
    for (auto _ : state) {
        runDemo(run);
        virtualSeconds = msFromUnits(headlessNowUnits()) / 1000.0;
        frames = headlessFramesPresented();
    }
    benchmark::DoNotOptimize(crc);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["virtual_s"] = virtualSeconds;
    state.counters["audio_MB"] =
        static_cast<double>(audioBytes) / 1e6 / static_cast<double>(state.iterations());
    state.SetLabel("times real time = virtual_s / real time");
}

// Wall-clock time is what compares with virtual_s. Iterations(3) and UseRealTime() also put
// "/iterations:3/real_time" into the reported name, which Finalize looks up.
BENCHMARK(BM_CaptureWholeDemo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every frame as --out writes it, at --scale range(0) (0: as in display memory).
void BM_CaptureEveryFramePng(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const FrameShape shape = scale == 0 ? FrameShape{} : windowShape(scale, DisplayScaling::Sharp);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vornitch-capture-bench";
    DemoRun run;
    run.dataFolder = buildPaths::dataDir;
    run.seed = 1;
    run.captureAudio = [](const std::uint8_t*, std::size_t) {};
    const int workers = usableCpuCores();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // The last run's files are removed outside the time measured.
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
        PngFramesHandle png = startPngFrames(workers, shape);
        run.onFrame = [&](const DemoFrame& f) {
            char name[64];
            std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", f.index);
            queuePngFrame(*png, (folder / name).string(),
                          reinterpret_cast<const std::uint16_t*>(f.displayBytes));
        };
        runDemo(run);
        if (!finishPngFrames(*png)) state.SkipWithError(pngFramesError(*png).c_str());
        frames = headlessFramesPresented();
    }
    std::filesystem::remove_all(folder);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["workers"] = workers;
    state.SetLabel(deflateWholeLibrary());
}

BENCHMARK(BM_CaptureEveryFramePng)
    ->Arg(0)
    ->Arg(4)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The files of every frame alone, as --out writes them (each whole under
// its partial name, then renamed, one after the other) on one thread: 3574
// files of 21 KB, about what the demo's frames take as PNG.
void BM_WriteFrameFiles(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vornitch-capture-bench-files";
    const std::vector<std::uint8_t> bytes(21000, 0x5a);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
        for (int i = 0; i < 3574; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "frame-%06d.png", i);
            std::string error;
            if (!writeWholeFile((folder / name).string(), bytes.data(), bytes.size(), error))
                state.SkipWithError(error.c_str());
        }
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_WriteFrameFiles)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One demo-like frame: a picture with flat areas and edges, as the
// pictures on their paths make.
std::vector<std::uint16_t> sampleFrame() {
    std::vector<std::uint16_t> pixels(kFramePixels);
    // The base colour is constant over 8 x 8 blocks, with a small ripple on top. At x = 16, y = 8
    // it is 3 * 0x1863 + 128 % 31 = 0x492D. The largest possible value, 4 * 0x1863 + 30, still
    // fits 16 bits.
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            pixels[static_cast<std::size_t>(y * kFrameWidth + x)] =
                static_cast<std::uint16_t>(((x / 8 + y / 8) % 5) * 0x1863 + (x * y) % 31);
    return pixels;
}

// The CRC-32 of one frame of display memory, by each path this CPU runs.
void BM_Crc32Frame(benchmark::State& state) {
    const auto path = static_cast<Crc32Path>(state.range(0));
    // Asked before the loop, so a CPU without this path gets an error entry and crc32By is not
    // called with it.
    if (!crc32PathRuns(path)) {
        state.SkipWithError("this CPU cannot run the path");
        return;
    }
    const std::vector<std::uint16_t> frame = sampleFrame();
    for (auto _ : state) benchmark::DoNotOptimize(crc32By(path, frame.data(), kFrameBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFrameBytes));
    state.SetLabel(path == Crc32Path::Tables ? "tables" : "carry-less multiply");
}

BENCHMARK(BM_Crc32Frame)
    ->Arg(static_cast<int>(Crc32Path::Tables))
    ->Arg(static_cast<int>(Crc32Path::CarrylessMultiply));

// What a worker does to one frame for --out --scale N, --video and
// --video --lossless, at N = range(0).
void BM_FrameAtScale(benchmark::State& state, const char* what) {
    const int scale = static_cast<int>(state.range(0));
    // The height is three quarters of the scaled width, not a multiple of the frame's height: a
    // 320-pixel width at scale 4 gives 1280 x 960.
    const FrameShape shape{kFrameWidth * scale, kFrameWidth * scale * 3 / 4, DisplayScaling::Sharp};
    const std::vector<std::uint16_t> frame = sampleFrame();
    const std::string kind = what;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        // Scaling is part of all three kinds. "scale" matches neither test below and so times this
        // step alone; subtract it from the others at the same N to get the encoding cost.
        const RgbImage shaped = shapedFrame(frame.data(), shape);
        if (kind == "yuv420") yuv420From(shaped, bytes);
        if (kind == "png") encodePng(shaped, PngSpeed::FastRowsRepeat, bytes);
        benchmark::DoNotOptimize(shaped.rgb.data());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(kind);
}

BENCHMARK_CAPTURE(BM_FrameAtScale, scale, "scale")->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameAtScale, yuv420, "yuv420")->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameAtScale, png, "png")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

class RealTimeReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / 1000.0;
            seconds_[run.benchmark_name()] = seconds;
            const auto v = run.counters.find("virtual_s");
            if (v != run.counters.end() && seconds > 0)
                std::printf("\nthe %.1f s presentation captured in %.3f s: %.0f x real time\n",
                            double(v->second), seconds, double(v->second) / seconds);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto logOnly = seconds_.find("BM_CaptureWholeDemo/iterations:3/real_time");
        if (logOnly == seconds_.end() || logOnly->second <= 0) return;
        const struct {
            const char* run;
            const char* what;
            double goal;
        } runs[] = {
            {"BM_CaptureEveryFramePng/0/iterations:3/real_time", "as PNG", 2},
            {"BM_CaptureEveryFramePng/4/iterations:3/real_time", "as PNG at --scale 4", 15}};
        for (const auto& r : runs) {
            const auto png = seconds_.find(r.run);
            if (png != seconds_.end())
                std::printf(
                    "every frame %s: %.2f s, %.1f x the log-only capture (goal: %.0f x on 4 "
                    "cores)\n",
                    r.what, png->second, png->second / logOnly->second, r.goal);
        }
    }

   private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argc and argv, and must come before the run for them to
    // count.
    benchmark::Initialize(&argc, argv);
    RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
