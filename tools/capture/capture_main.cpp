// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "capture/capture_options.h"
#include "capture/capture_outputs.h"
#include "capture/capture_session.h"
#include "capture/capture_sound.h"
#include "graphics/frame_geometry.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "sequence/demo.h"

int main(int argc, char** argv) {
    CaptureOutputs c;
    std::string error;
    CaptureParse parse = parseCaptureOptions(argc, argv, c.options, error);
    if (parse == CaptureParse::Run && c.options.outDir.empty() && c.options.videoFile.empty() &&
        c.options.logFile.empty()) {
        error = "nothing to write: give --out, --video or --log";
        parse = CaptureParse::Error;
    }
    if (parse == CaptureParse::Help) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (parse == CaptureParse::Error) {
        std::fprintf(stderr, "vornitch-capture: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    c.dataFolder = c.options.dataDir;
    const bool progress = isatty(STDERR_FILENO) == 1;
    DemoRun run = captureRun(
        c.options, [&c](const std::uint8_t* bytes, std::size_t n) { captureSamples(c, bytes, n); },
        [&c, progress](const DemoFrame& frame) {
            captureFrame(c, frame);
            if (progress && frame.index % 35 == 0)
                std::fprintf(stderr, "\rframe %6" PRIu64 "  %8.2f s  %-6s", frame.index,
                             msFromUnits(frame.timeUnits) / 1000.0, demoPhaseName(frame.phase));
        });
    if (c.options.soundGiven) {
        SoundSettings settings;
        std::string note;
        if (!captureSoundSettings(c.options, userConfigFolder(), settings, error, note)) {
            std::fprintf(stderr, "vornitch-capture: %s\n", error.c_str());
            return 1;
        }
        if (!note.empty()) std::fprintf(stderr, "vornitch-capture: %s\n", note.c_str());
        run.sound = settings;
    }
    const int scale = c.options.scale != 0 ? c.options.scale : kVideoScale;
    c.videoShape = FrameShape{kFrameWidth * scale, kFrameWidth * scale * 3 / 4, c.options.scaling};
    // SIGINT, SIGTERM and SIGHUP stop the run at the next frame boundary;
    // every file is finished before the tool exits with 128 + the signal's
    // number.
    installInterruptHandler();
    ignoreBrokenPipes();
    if (!openCaptureOutputs(c)) return 1;

    runDemo(run);

    // Every file is finished, whether the run went to its end or stopped.
    if (progress) std::fputs("\n", stderr);
    if (!finishCaptureOutputs(c)) return 1;
    return interruptSignal() != 0 ? 128 + interruptSignal() : 0;
}
