// Runs the live window for a few seconds at the emulated 70.086 Hz retrace
// and reports the rate reached and how busy the CPU was meanwhile: the
// presenting thread (retrace waits, frame hand-over) and the window's thread
// (events, texture upload, drawing and presenting). Uses the desktop in
// DISPLAY, or starts a private Xvfb when there is none.
//
// Usage: live_pacing [SECONDS [sharp|nearest|smooth]]
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/frame_geometry.h"
#include "platform/display.h"
#include "platform/display_scaling.h"
#include "platform/host.h"
#include "platform/live.h"
#include "platform/platform_run.h"
#include "platform/session.h"
#include "xvfb_server.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double windowThreadCpuSeconds() {
    double seconds = 0;
    liveCallOnHostThread([&] { seconds = threadCpuSeconds(); });
    return seconds;
}

int measure(double seconds, DisplayScaling scaling) {
    setVideoMode(kVideoMode320x200x16);
    if (quitRequested()) return 1;
    std::vector<std::uint16_t> frame(kFramePixels, 0);
    // First, as it waits for the window's thread to come round.
    const double windowStart = windowThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    const double presentingStart = threadCpuSeconds();
    const std::uint64_t shownStart = liveFramesShown();
    int frames = 0;
    double elapsed = 0;
    double firstPresent = 0;  // the rate counts the periods between the first and last
    double lastPresent = 0;
    while (elapsed < seconds && !quitRequested()) {
        for (auto& p : frame) p = static_cast<std::uint16_t>(p + 0x0841);
        waitRetrace();
        presentFrame(frame.data());
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frames == 1) firstPresent = elapsed;
        lastPresent = elapsed;
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double presentingCpu = threadCpuSeconds() - presentingStart;
    const double windowCpu = windowThreadCpuSeconds() - windowStart;
    const std::uint64_t shown = liveFramesShown() - shownStart;
    setVideoMode(kVideoModeText);
    std::printf("%s scaling: ", displayScalingName(scaling));
    std::printf("presented %d frames in %.3f s: %.3f Hz (emulated display: 70.086 Hz)\n", frames,
                elapsed, (frames - 1) / (lastPresent - firstPresent));
    std::printf(
        "CPU time %.3f s: %.1f %% of one core; the presenting thread %.1f %% (retrace waits,\n"
        "frame hand-over), the window's thread %.1f %% (events, upload, drawing), the\n"
        "renderer's own threads the rest\n",
        cpu, 100.0 * cpu / elapsed, 100.0 * presentingCpu / elapsed, 100.0 * windowCpu / elapsed);
    std::printf("frames put on the host screen: %llu\n", static_cast<unsigned long long>(shown));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    DisplayScaling scaling = defaultDisplayScaling();
    if (argc > 2 && !parseDisplayScaling(argv[2], scaling)) {
        std::fprintf(stderr, "usage: live_pacing [SECONDS [sharp|nearest|smooth]]\n");
        return 2;
    }
    PlatformRun platform;
    platform.display.scaling = scaling;
    beginPlatformRun(platform);
    XvfbServer server;
    if (std::getenv("DISPLAY") == nullptr && !server.start()) {
        std::fprintf(stderr, "live_pacing: %s\n", server.error().c_str());
        return 1;
    }
    return runOnHostThread([seconds, scaling] { return measure(seconds, scaling); });
}
