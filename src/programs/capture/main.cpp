// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "graphics/frame_geometry.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/program_about.h"
#include "platform/session.h"
#include "platform/spawn.h"
#include "platform/start_console.h"
#include "platform/utf8_arguments.h"
#include "platform/utf8_path.h"
#include "programs/capture/capture_outputs.h"
#include "programs/capture/capture_progress.h"
#include "programs/capture/capture_session.h"
#include "programs/capture/capture_sound.h"
#include "programs/shell/data_folder.h"
#include "programs/shell/program_options.h"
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
        writeText(stderr, programUsage(Program::Capture) +
                              (ownConsole ? ownConsoleHint("vornitch-capture") : ""));
        return 2;
    }
    CaptureOutputs c;
    std::string error;
    OptionsParse parse = parseProgramOptions(Program::Capture, argc, argv, c.options, error);
    if (parse == OptionsParse::Run && c.options.outDir.empty() && c.options.videoFile.empty() &&
        c.options.logFile.empty()) {
        error = "nothing to write: give --out, --video or --log";
        parse = OptionsParse::Error;
    }
    if (parse == OptionsParse::Help) {
        std::fputs(programUsage(Program::Capture).c_str(), stdout);
        return 0;
    }
    if (parse == OptionsParse::Version) {
        std::fputs(versionText("vornitch-capture").c_str(), stdout);
        return 0;
    }
    if (parse == OptionsParse::Error) {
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
    const DataFolderChoice data = findDataFolder(c.options.run.dataFolder);
    if (!data.found) {
        printText(stderr, "vornitch-capture: %s\n", dataFolderNotFoundMessage(data).c_str());
        return 1;
    }
    if (!data.note.empty()) printText(stderr, "vornitch-capture: %s\n", data.note.c_str());
    const std::string notAFile = dataFileNotAFileMessage(data);
    if (!notAFile.empty()) {
        printText(stderr, "vornitch-capture: %s\n", notAFile.c_str());
        return 1;
    }
    c.options.run.dataFolder = data.folder;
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
    if (!c.options.run.sound.empty()) {
        SoundSettings settings;
        std::optional<bool> savedCalm;
        std::string note;
        if (!captureSoundSettings(c.options, userConfigFolder(), settings, savedCalm, error,
                                  note)) {
            printText(stderr, "vornitch-capture: %s\n", error.c_str());
            return 1;
        }
        if (!note.empty()) printText(stderr, "vornitch-capture: %s\n", note.c_str());
        run.sound = settings;
        // The settings vornitch saved hold its calm row; --calm, --exact
        // or calm= in --sound have the last word.
        run.calm = c.options.run.calm.value_or(savedCalm.value_or(false));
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
