// The whole default presentation captured headless, frames hashed but not
// written: how many times faster than real time it runs. Each run sets up
// and tears down its own frames and pictures, so the runs are alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "common/crc32.h"
#include "graphics/frame_geometry.h"
#include "platform/headless.h"
#include "platform/retrace_clock.h"
#include "sequence/demo.h"
#include "soundkit/capture.h"

namespace {

void BM_CaptureWholeDemo(benchmark::State& state) {
    std::filesystem::current_path(VORNITCH_DATA_DIR);
    std::uint64_t audioBytes = 0;
    std::uint32_t crc = 0;
    std::uint64_t frames = 0;
    double virtualSeconds = 0;
    kitUseCapture([&](const std::uint8_t*, std::size_t n) { audioBytes += n; });
    setDemoSeed(1);
    for (auto _ : state) {
        headlessReset();
        headlessSetClockListener(
            [](std::uint64_t, std::uint64_t to) { kitCaptureAdvance(to, kUnitsPerMs * 1000); });
        headlessSetFrameSink(
            [&](const HeadlessFrame& f) { crc ^= crc32Of(f.displayBytes, kFrameBytes); });
        runDemo();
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

BENCHMARK(BM_CaptureWholeDemo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

class RealTimeReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / 1000.0;
            const auto v = run.counters.find("virtual_s");
            if (v != run.counters.end() && seconds > 0)
                std::printf("\nthe %.1f s presentation captured in %.3f s: %.0f x real time\n",
                            double(v->second), seconds, double(v->second) / seconds);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
