// Runs the live window for a few seconds at the emulated 70.086 Hz retrace
// and reports the rate reached and how busy the CPU was meanwhile: the
// presenting thread (retrace waits, frame hand-over) and the window's thread
// (events, texture upload, drawing and presenting). Uses the desktop in
// DISPLAY, or starts a private 1600 x 1200 Xvfb when there is none (of
// DESKTOP's size: WxH).
//
// Usage: live_pacing [SECONDS [sharp|nearest|smooth|all] [--fullscreen] [--desktop WxH]]
//
// "all" (the default with no scaling given) runs each scaling in turn, sharp
// both scaled on the CPU (VORNITCH_CPU_SCALING=1) and by the renderer (=0),
// and ends with a table of the CPU each used, as a share of
// one core and as a multiple of nearest's. One scaling alone takes the
// window's own choice (or VORNITCH_CPU_SCALING as it is set).
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

struct Measured {
    double cpuShare = 0;  // of one core, the whole process
    double rateHz = 0;
    bool onCpu = false;  // the picture scaled on the CPU
};

int measure(double seconds, DisplayScaling scaling, Measured& measured) {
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
    measured.onCpu = liveScaledOnCpu();
    setVideoMode(kVideoModeText);
    measured.cpuShare = cpu / elapsed;
    measured.rateHz = (frames - 1) / (lastPresent - firstPresent);
    std::printf("%s scaling, %s: ", displayScalingName(scaling),
                measured.onCpu ? "on the CPU" : "by the renderer");
    std::printf("presented %d frames in %.3f s: %.3f Hz (emulated display: 70.086 Hz)\n", frames,
                elapsed, (frames - 1) / (lastPresent - firstPresent));
    std::printf(
        "CPU time %.3f s: %.1f %% of one core; the presenting thread %.1f %% (retrace waits,\n"
        "frame hand-over), the window's thread %.1f %% (events, upload, drawing), the\n"
        "renderer's own threads the rest\n",
        cpu, 100.0 * cpu / elapsed, 100.0 * presentingCpu / elapsed, 100.0 * windowCpu / elapsed);
    std::printf("frames put on the host screen: %llu\n\n", static_cast<unsigned long long>(shown));
    return 0;
}

struct Case {
    DisplayScaling scaling;
    const char* cpuScaling;  // VORNITCH_CPU_SCALING for it, nullptr: as it is
};

int usage() {
    std::fprintf(stderr,
                 "usage: live_pacing [SECONDS [sharp|nearest|smooth|all] [--fullscreen] "
                 "[--desktop WxH]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    bool all = true;
    DisplayScaling scaling = defaultDisplayScaling();
    PlatformRun platform;
    std::string desktop = "1600x1200x24";
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            platform.display.fullscreen = true;
        } else if (std::strcmp(argv[i], "--desktop") == 0 && i + 1 < argc) {
            desktop = std::string(argv[++i]) + "x24";
        } else if (positional == 0) {
            seconds = std::atof(argv[i]);
            ++positional;
        } else if (positional == 1 && std::strcmp(argv[i], "all") == 0) {
            ++positional;
        } else if (positional == 1 && parseDisplayScaling(argv[i], scaling)) {
            all = false;
            ++positional;
        } else {
            return usage();
        }
    }
    XvfbServer server;
    if (std::getenv("DISPLAY") == nullptr && !server.start(desktop.c_str())) {
        std::fprintf(stderr, "live_pacing: %s\n", server.error().c_str());
        return 1;
    }
    const std::vector<Case> cases = all ? std::vector<Case>{{DisplayScaling::Nearest, nullptr},
                                                            {DisplayScaling::Sharp, "1"},
                                                            {DisplayScaling::Sharp, "0"},
                                                            {DisplayScaling::Smooth, nullptr}}
                                        : std::vector<Case>{{scaling, nullptr}};
    const char* given = std::getenv("VORNITCH_CPU_SCALING");
    const std::string asGiven = given != nullptr ? given : "";
    std::vector<Measured> results(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].cpuScaling != nullptr)
            setenv("VORNITCH_CPU_SCALING", cases[i].cpuScaling, 1);
        else if (given != nullptr)
            setenv("VORNITCH_CPU_SCALING", asGiven.c_str(), 1);
        else
            unsetenv("VORNITCH_CPU_SCALING");
        platform.display.scaling = cases[i].scaling;
        beginPlatformRun(platform);
        const DisplayScaling s = cases[i].scaling;
        Measured& m = results[i];
        const int status = runOnHostThread([&] { return measure(seconds, s, m); });
        if (status != 0) return status;
    }
    if (!all) return 0;
    std::printf("%-8s %-16s %10s %12s %9s\n", "scaling", "scaled", "CPU, core", "x nearest",
                "rate");
    for (std::size_t i = 0; i < cases.size(); ++i)
        std::printf("%-8s %-16s %9.1f %% %11.2f %8.2f Hz\n", displayScalingName(cases[i].scaling),
                    results[i].onCpu ? "on the CPU" : "by the renderer",
                    100.0 * results[i].cpuShare, results[i].cpuShare / results[0].cpuShare,
                    results[i].rateHz);
    return 0;
}
