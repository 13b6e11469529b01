// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "capture/capture_options.h"
#include "capture/capture_outputs.h"
#include "capture/capture_progress.h"
#include "capture/capture_session.h"
#include "capture/capture_sound.h"
#include "common/spawn.h"
#include "graphics/frame_geometry.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/program_about.h"
#include "platform/session.h"
#include "platform/start_console.h"
#include "platform/utf8_arguments.h"
#include "platform/utf8_path.h"
#include "sequence/data_folder.h"
#include "sequence/demo.h"

namespace {

// On a terminal, one line kept up to date while the run goes on.
struct ProgressLine {
    bool shown = false;  // standard error is a terminal, and the line not ended yet
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

void showProgress(ProgressLine& progress, const DemoFrame& frame) {
    if (!progress.shown) return;
    // The line ends as the closing begins, before the credits come.
    const bool ended = frame.phase != DemoPhase::Intro && frame.phase != DemoPhase::Main;
    if (frame.index % 35 == 0 || ended) {
        const std::chrono::duration<double> elapsed =
            std::chrono::steady_clock::now() - progress.started;
        std::fprintf(
            stderr, "\r%s\x1b[K%s",
            captureProgressLine(frame.index, frame.position, ended, elapsed.count()).c_str(),
            ended ? "\n" : "");
    }
    if (ended) progress.shown = false;
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Arguments(argc, argv);
    const bool ownConsole = holdOwnConsoleAtExit();
    if (argc < 2) {  // a double-click, say: the usage, not a complaint
        writeText(stderr, std::string(kCaptureUsage) +
                              (ownConsole ? ownConsoleHint("vornitch-capture") : ""));
        return 2;
    }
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
    if (parse == CaptureParse::Version) {
        std::fputs(versionText("vornitch-capture").c_str(), stdout);
        return 0;
    }
    if (parse == CaptureParse::Error) {
        printText(stderr, "vornitch-capture: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (!c.options.videoFile.empty() && !programFound("ffmpeg")) {
        printText(stderr, "vornitch-capture: --video needs ffmpeg, which was not found: %s\n",
                  whereToPutProgram("ffmpeg").c_str());
        return 1;
    }
    // The data as vornitch finds it; a file missing from it is said and
    // recorded, and the run goes on without it as the presentation does.
    const DataFolderChoice data = findDataFolder(c.options.dataDir);
    if (!data.found) {
        printText(stderr, "vornitch-capture: %s\n", dataFolderNotFoundMessage(data).c_str());
        return 1;
    }
    if (!data.note.empty()) printText(stderr, "vornitch-capture: %s\n", data.note.c_str());
    c.options.dataDir = data.folder;
    c.dataFolder = data.folder;
    c.missingDataFiles = missingDataFiles(data);
    for (const std::string& name : c.missingDataFiles)
        printText(stderr, "vornitch-capture: no %s in %s; %s\n", name.c_str(), data.folder.c_str(),
                  name == kSongFileName ? "the run has no music" : "its pictures stay empty");
    ProgressLine progress;
    DemoRun run = captureRun(
        c.options, [&c](const std::uint8_t* bytes, std::size_t n) { captureSamples(c, bytes, n); },
        [&c, &progress](const DemoFrame& frame) {
            captureFrame(c, frame);
            showProgress(progress, frame);
        });
    if (c.options.soundGiven) {
        SoundSettings settings;
        std::string note;
        if (!captureSoundSettings(c.options, userConfigFolder(), settings, error, note)) {
            printText(stderr, "vornitch-capture: %s\n", error.c_str());
            return 1;
        }
        if (!note.empty()) printText(stderr, "vornitch-capture: %s\n", note.c_str());
        run.sound = settings;
        // The calm row is among the settings (calm=yes, or as the page saved it).
        if (settings.calm != 0) run.calm = true;
    }
    const int scale = c.options.scale != 0 ? c.options.scale : kVideoScale;
    c.videoShape = FrameShape{kFrameWidth * scale, kFrameWidth * scale * 3 / 4, c.options.scaling};
    // SIGINT, SIGTERM and SIGHUP stop the run at the next frame boundary;
    // every file is finished before the tool exits with 128 + the signal's
    // number.
    installInterruptHandler();
    ignoreBrokenPipes();
    if (!openCaptureOutputs(c)) return 1;
    progress.shown = isatty(STDERR_FILENO) == 1;
    progress.started = std::chrono::steady_clock::now();

    runDemo(run);

    // Every file is finished, whether the run went to its end or stopped.
    if (progress.shown) std::fputs("\n", stderr);  // stopped before the closing
    if (!finishCaptureOutputs(c)) return 1;
    return interruptSignal() != 0 ? 128 + interruptSignal() : 0;
}
