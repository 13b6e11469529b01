#include "sequence/live_start.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/program_about.h"
#include "platform/start_console.h"
#include "platform/utf8_path.h"
#include "sequence/capture_command.h"
#include "sequence/capture_log.h"
#include "sequence/data_folder.h"
#include "soundkit/settings_file.h"
#include "soundkit/setup_screen.h"

namespace {

// Before the file is read: no calm line in it leaves this.
constexpr std::int32_t kCalmNotChosen = -1;

void say(const std::string& line) {
    printText(stderr, "vornitch: %s\n", line.c_str());
}

// `text` as one word of a POSIX shell's command line.
std::string shellWord(const std::string& text) {
    // An empty word does not count as plain, since a shell would drop it without quotes.
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789_./-=,:+") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The --log file (or standard output, for "-") with its header; false,
// said on one line, when it cannot be made.
bool openLog(LiveRun& run, const std::vector<std::string>& missingFiles) {
    const std::string& path = run.options.logFile;
    run.log = path == "-" ? takeStandardOutput() : openUtf8File(path, "wb");
    if (run.log == nullptr || std::fputs(captureLogHeader(missingFiles).c_str(), run.log) < 0) {
        say("cannot write " + path + ": " + std::strerror(errno));
        if (run.log != nullptr) std::fclose(run.log);
        run.log = nullptr;
        return false;
    }
    // After the first failed write the callback does nothing, so the failure is reported once and
    // the presentation goes on.
    run.demo.onFrame = [&run](const DemoFrame& frame) {
        if (run.logFailed) return;
        if (std::fputs(captureLogLine(frame).c_str(), run.log) < 0) {
            run.logFailed = true;
            say("cannot write " + run.options.logFile + ": " + std::strerror(errno));
        }
    };
    return true;
}

// A line that ends the program: seen also when there is no console.
void sayFatal(const std::string& line) {
    reportFatalError("vornitch: " + line);
}

std::uint64_t noticeWaitMs() {
    const char* value = std::getenv("VORNITCH_NOTICE_WAIT_MS");
    const std::string text = value != nullptr ? value : "";
    // With digits only, and at most six of them, stoull below cannot throw: "250" gives 250, while
    // "2s" and "1000000" fall back to the default.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6)
        return kCalmNoticeWaitMs;
    return std::stoull(text);
}

}  // namespace

bool prepareLiveRun(int argc, const char* const* argv, LiveRun& run) {
    run.options = parseLiveOptions(argc, argv);
    const LiveOptions& o = run.options;
    for (const std::string& warning : o.warnings) say(warning);
    if (o.help) {
        std::fputs(liveUsage(), stdout);
        run.exitStatus = 0;
        return false;
    }
    if (o.version) {
        std::fputs(versionText("vornitch").c_str(), stdout);
        run.exitStatus = 0;
        return false;
    }

    const DataFolderChoice choice = findDataFolder(o.dataDir);
    if (!choice.found) {
        sayFatal(dataFolderNotFoundMessage(choice));
        run.exitStatus = 1;
        return false;
    }
    run.demo.dataFolder = choice.folder;
    if (!choice.note.empty()) say(choice.note);
    SoundSettings& settings = run.demo.sound;
    setSoundDefaults(settings);
    const std::string configFolder = userConfigFolder();
    if (!configFolder.empty()) run.settingsPath = soundSettingsFileIn(configFolder);
    // A calm line read from the file leaves 0 or 1 here: calm was chosen.
    settings.calm = kCalmNotChosen;
    if (!run.settingsPath.empty()) {
        std::string error;
        const int read =
            loadSoundSettingsFile(run.settingsPath, settings, run.demo.soundDevice, error);
        if (read != 0 && read != kKitNoSettingsFile) {
            say(error + "; the sound settings start from their defaults");
            settings.calm = kCalmNotChosen;
        }
    }
    const std::optional<bool> rememberedCalm =
        settings.calm == kCalmNotChosen ? std::nullopt : std::optional<bool>(settings.calm != 0);
    if (o.noSound) settings.noSound = 1;
    const bool terminal = setupTerminalAvailable();
    if (o.setup && !o.noSound && !terminal)
        say("--setup: the sound setup page needs a terminal; starting without it");

    run.demo.calm = o.calm.value_or(rememberedCalm.value_or(false));
    settings.calm = run.demo.calm ? 1 : 0;
    const bool calmChosen = o.calm || rememberedCalm;
    // From a terminal the setup page (always shown there, unless --nosound)
    // carries the warning; without one the notice does.
    run.showCalmNotice = !calmChosen && !terminal;
    run.noticeWaitMs = noticeWaitMs();
    if (!calmChosen && terminal && o.noSound)
        say("warning: the presentation flashes; vornitch --calm shows it without flashing");
    run.demo.display.scaling = o.scalingGiven ? o.scaling : defaultDisplayScaling();
    run.demo.display.fullscreen = o.fullscreen;
    run.demo.seed = o.seed;
    // Before the sound setup page, which would otherwise be shown for nothing.
    std::string noDisplay;
    if (!hostDisplayAvailable(noDisplay)) {
        sayFatal("no display available (" + noDisplay +
                 "); to render the presentation to files instead, run vornitch-capture --out DIR");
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
    // Both copies must agree: demo.calm selects the variant for the run, and sound.calm is what
    // the save below writes. If saving fails, this run still follows the answer.
    run.demo.sound.calm = *calm ? 1 : 0;
    std::string error;
    if (!run.settingsPath.empty() &&
        saveSoundSettingsFile(run.settingsPath, run.demo.sound, run.demo.soundDevice, error) != 0)
        say(error);
}

int finishLiveRun(LiveRun& run, const DemoOutcome& outcome) {
    const SetupPageChoice& chosen = outcome.setupPage;
    std::string error;
    if (!run.settingsPath.empty() && chosen.started &&
        saveSoundSettingsFile(run.settingsPath, chosen.values, chosen.deviceName, error) != 0)
        say(error);
    int status = outcome.exitStatus;
    if (run.log != nullptr) {
        if (std::fclose(run.log) != 0 && !run.logFailed) {
            say("cannot write " + run.options.logFile + ": " + std::strerror(errno));
            run.logFailed = true;
        }
        run.log = nullptr;
        if (run.logFailed) status = 1;
    }
    std::string command = captureCommandLine(run.demo, outcome);
    if (!command.empty()) {
        if (!run.options.dataDir.empty()) command += " --data " + shellWord(run.demo.dataFolder);
        printText(stdout, "\n%s\n", command.c_str());
        std::fflush(stdout);
    }
    return status;
}
