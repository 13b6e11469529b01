// Runs the live window for a few seconds at the emulated 70.086 Hz retrace
// and reports the rate reached and how busy the CPU was meanwhile. Uses the
// desktop in DISPLAY, or starts a private Xvfb when there is none.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/frame_geometry.h"
#include "platform/display.h"
#include "platform/live.h"
#include "platform/session.h"
#include "xvfb_fixture.h"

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

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    XvfbServer server;
    if (std::getenv("DISPLAY") == nullptr && !server.start()) {
        std::fprintf(stderr, "live_pacing: %s\n", server.error().c_str());
        return 1;
    }
    setVideoMode(kVideoMode320x200x16);
    if (quitRequested()) return 1;
    std::vector<std::uint16_t> frame(kFramePixels, 0);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    const double mainStart = threadCpuSeconds();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds && !quitRequested()) {
        for (auto& p : frame) p = static_cast<std::uint16_t>(p + 0x0841);
        waitRetrace();
        presentFrame(frame.data());
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double mainCpu = threadCpuSeconds() - mainStart;
    const std::uint64_t shown = liveFramesShown();
    setVideoMode(kVideoModeText);
    std::printf("presented %d frames in %.3f s: %.3f Hz (emulated display: 70.086 Hz)\n", frames,
                elapsed, frames / elapsed);
    std::printf(
        "CPU time %.3f s: %.1f %% of one core, of which the presenting thread %.1f %%\n"
        "(retrace waits, frame copies and event handling) and the window's renderer the rest\n",
        cpu, 100.0 * cpu / elapsed, 100.0 * mainCpu / elapsed);
    std::printf("frames put on the host screen: %llu\n", static_cast<unsigned long long>(shown));
    return 0;
}
