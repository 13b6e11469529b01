#include "programs/shell/live_start.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/command_shell.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/printable_text.h"
#include "platform/program_about.h"
#include "platform/start_console.h"
#include "platform/utf8_path.h"
#include "programs/shell/capture_log.h"
#include "programs/shell/data_folder.h"
#include "programs/shell/played_run.h"
#include "programs/shell/user_settings_file.h"
#include "soundkit/settings_file.h"
#include "soundkit/settings_text.h"
#include "soundkit/setup_screen.h"

namespace {

void say(const std::string& line) {
    sayLine(kLiveProgramName, line);
}

// The --log file (or standard output, for "-") with its header, written as
// the capture writes its log (media/text_output.h): never through a link,
// into a FIFO or over a file; false, said on one line, when it cannot be
// made.
bool openLog(LiveRun& run, const std::vector<std::string>& missingFiles) {
    std::string error;
    if (!openTextOutput(run.log, run.options.logFile, false, error) ||
        !writeTextOutput(run.log, captureLogHeader(missingFiles), error)) {
        say(error);
        discardTextOutput(run.log);
        return false;
    }
    run.demo.onFrame = [&run](const DemoFrame& frame) {
        std::string why;
        if (run.logFailed || writeTextOutput(run.log, captureLogLine(frame), why)) return;
        run.logFailed = true;
        say(why + "; the log is not kept");
    };
    return true;
}

// A line that ends the program: seen also when there is no console.
void sayFatal(const std::string& line) {
    reportFatalError(programLine(kLiveProgramName, line));
}

std::uint64_t noticeWaitMs() {
    const char* value = std::getenv("VORNITCH_NOTICE_WAIT_MS");
    const std::string text = value != nullptr ? value : "";
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6)
        return kCalmNoticeWaitMs;
    return std::stoull(text);
}

}  // namespace

bool prepareLiveRun(int argc, const char* const* argv, LiveRun& run) {
    std::string usageError;
    const OptionsParse parse =
        parseProgramOptions(Program::Live, argc, argv, run.options, usageError);
    const ProgramOptions& o = run.options;
    for (const std::string& arg : o.ignored)
        say("unknown argument \"" + printableText(arg) + "\" ignored");
    if (parse == OptionsParse::Error) {
        sayFatal(usageError + " (--help lists the options)");
        run.exitStatus = 2;
        return false;
    }
    if (parse == OptionsParse::Help) {
        std::fputs(programUsage(Program::Live).c_str(), stdout);
        run.exitStatus = 0;
        return false;
    }
    if (parse == OptionsParse::Version) {
        std::fputs(versionText(kLiveProgramName).c_str(), stdout);
        run.exitStatus = 0;
        return false;
    }

    const DataFolderChoice choice = findDataFolder(o.run.dataFolder);
    if (!choice.found) {
        sayFatal(dataFolderNotFoundMessage(choice));
        run.exitStatus = 1;
        return false;
    }
    run.demo.dataFolder = choice.folder;
    if (!choice.note.empty()) say(choice.note);
    if (const std::string notAFile = dataFileNotAFileMessage(choice); !notAFile.empty()) {
        sayFatal(notAFile);
        run.exitStatus = 1;
        return false;
    }
    SoundSettings& settings = run.demo.sound;
    setSoundDefaults(settings);
    run.settingsPath = userSoundSettingsFile();
    // A calm line in the file: calm was chosen once.
    std::optional<bool> rememberedCalm;
    if (!run.settingsPath.empty()) {
        std::string error;
        const int read = loadSoundSettingsFile(run.settingsPath, settings, run.demo.soundDevice,
                                               rememberedCalm, error);
        if (read != 0 && read != kKitNoSettingsFile)
            say(error + "; the sound settings start from their defaults");
    }
    // --sound's entries over the remembered settings ("saved" is what they are here).
    std::string soundEntriesGiven;
    for (const std::string& entry : soundEntries(o.run.sound))
        if (entry != "saved") soundEntriesGiven += entry + ",";
    std::string soundError;
    applySoundSettingsList(soundEntriesGiven, ',', settings, soundError);  // checked when read
    if (o.noSound) settings.noSound = 1;
    const bool terminal = setupTerminalAvailable();

    run.demo.calm = o.run.calm.value_or(rememberedCalm.value_or(false));
    const bool calmChosen = o.run.calm || rememberedCalm;
    // From a terminal the setup page (always shown there, unless --nosound)
    // carries the warning; without one the notice does.
    run.showCalmNotice = !calmChosen && !terminal;
    run.noticeWaitMs = noticeWaitMs();
    if (!calmChosen && terminal && o.noSound)
        say("warning: the presentation flashes; vornitch --calm shows it without flashing");
    run.demo.display.scaling = o.scalingGiven ? o.scaling : defaultDisplayScaling();
    run.demo.display.fullscreen = o.fullscreen;
    run.demo.seed = o.run.seed;
    run.demo.introFrames = o.run.introFrames;
    run.demo.mainSceneFrames = o.run.mainSceneFrames;
    if (o.run.keyAt)
        run.demo.onMainSceneFrame = [at = *o.run.keyAt](const MainSceneFrame& frame) {
            return frame.index == at;
        };
    // Before the sound setup page, which would otherwise be shown for nothing.
    std::string noDisplay;
    if (!hostDisplayAvailable(noDisplay)) {
        sayFatal(noDisplayLine(noDisplay));
        run.exitStatus = 1;
        return false;
    }
    if (!o.logFile.empty() && !openLog(run, missingDataFiles(choice))) {
        run.exitStatus = 1;
        return false;
    }
    // Started from the desktop, what the run will say of its data, on a
    // standard error no one sees, is shown first, before the window.
    showUnseenProblems([&run] { return demoDataProblems(run.demo); });
    return true;
}

void takeCalmNoticeAnswer(LiveRun& run, std::optional<bool> calm) {
    if (!calm) return;  // the exact run, and the notice again next time
    run.demo.calm = *calm;
    std::string error;
    if (!run.settingsPath.empty() && saveSoundSettingsFile(run.settingsPath, run.demo.sound,
                                                           run.demo.soundDevice, calm, error) != 0)
        say(error);
}

int finishLiveRun(LiveRun& run, const DemoOutcome& outcome) {
    const SetupPageChoice& chosen = outcome.setupPage;
    std::string error;
    if (!run.settingsPath.empty() && chosen.started &&
        saveSoundSettingsFile(run.settingsPath, chosen.values, chosen.deviceName, chosen.calm,
                              error) != 0)
        say(error);
    int status = 0;
    if (textOutputOpen(run.log)) {
        // A log that could not be written whole does not take its name.
        if (run.logFailed) {
            discardTextOutput(run.log);
        } else if (!finishTextOutput(run.log, error)) {
            say(error);
            run.logFailed = true;
        }
        if (run.logFailed) status = 1;
    }
    RunDescription played = playedRun(run.demo, outcome);
    // The data folder only where it was given: the capture finds the same
    // data the same way.
    if (run.options.run.dataFolder.empty()) played.dataFolder.clear();
    if (outcome.introFrames != 0) {
        const std::string command =
            runCommandLine(kCaptureProgramName, played, platformCommandShell());
        printText(stdout, "\n%s\n", command.c_str());
        std::fflush(stdout);
    }
    return status;
}
