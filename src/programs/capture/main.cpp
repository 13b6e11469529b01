// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/console.h"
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
#include "programs/shell/user_settings_file.h"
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
                              (ownConsole ? ownConsoleHint(kCaptureProgramName) : ""));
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
        std::fputs(versionText(kCaptureProgramName).c_str(), stdout);
        return 0;
    }
    if (parse == OptionsParse::Error) {
        sayLine(kCaptureProgramName, error + " (--help lists the options)");
        return 2;
    }
    if (!c.options.videoFile.empty() && !programFound("ffmpeg")) {
        sayLine(kCaptureProgramName,
                "--video needs ffmpeg, which was not found: " + whereToPutProgram("ffmpeg"));
        return 1;
    }
    // The data as vornitch finds it; a file missing from it is said and
    // recorded, and the run goes on without it as the presentation does.
    const DataFolderChoice data = findDataFolder(c.options.run.dataFolder);
    if (!data.found) {
        sayLine(kCaptureProgramName, dataFolderNotFoundMessage(data));
        return 1;
    }
    if (!data.note.empty()) sayLine(kCaptureProgramName, data.note);
    const std::string notAFile = dataFileNotAFileMessage(data);
    if (!notAFile.empty()) {
        sayLine(kCaptureProgramName, notAFile);
        return 1;
    }
    c.options.run.dataFolder = data.folder;
    c.dataFolder = data.folder;
    c.missingDataFiles = missingDataFiles(data);
    for (const std::string& name : c.missingDataFiles)
        sayLine(kCaptureProgramName,
                "no " + name + " in " + data.folder + "; " +
                    (name == kSongFileName ? "the run has no music" : "its pictures stay empty"));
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
        if (!captureSoundSettings(c.options, userSoundSettingsFile(), settings, savedCalm, error,
                                  note)) {
            sayLine(kCaptureProgramName, error);
            return 1;
        }
        if (!note.empty()) sayLine(kCaptureProgramName, note);
        run.sound = settings;
        // The settings vornitch saved hold its calm row; --calm, --exact
        // or calm= in --sound have the last word.
        run.calm = c.options.run.calm.value_or(savedCalm.value_or(false));
    }
    c.videoShape = captureVideoShape(c.options);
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
