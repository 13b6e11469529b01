#include "sequence/live_start.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/program_about.h"
#include "platform/start_console.h"
#include "sequence/data_folder.h"
#include "soundkit/settings_file.h"
#include "soundkit/setup_screen.h"

namespace {

// Before the file is read: no calm line in it leaves this.
constexpr std::int32_t kCalmNotChosen = -1;

void say(const std::string& line) {
    std::fprintf(stderr, "vornitch: %s\n", line.c_str());
}

// A line that ends the program: seen also when there is no console.
void sayFatal(const std::string& line) {
    reportFatalError("vornitch: " + line);
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::uint64_t noticeWaitMs() {
    const std::string text = environmentValue("VORNITCH_NOTICE_WAIT_MS");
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

    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    const DataFolderChoice choice = chooseDataFolder(o.dataDir, environmentValue("VORNITCH_DATA"),
                                                     current, installedDataFolder());
    if (!choice.found) {
        sayFatal(dataFolderNotFoundMessage(choice));
        run.exitStatus = 1;
        return false;
    }
    run.demo.dataFolder = choice.folder;
    // A folder asked for that holds none of the files is said, not passed over in silence.
    for (const std::string& asked : {o.dataDir, environmentValue("VORNITCH_DATA")}) {
        if (asked.empty()) continue;
        if (asked != choice.folder) say("no data files in " + asked + "; using " + choice.folder);
        break;
    }
    SoundSettings& settings = run.demo.sound;
    setSoundDefaults(settings);
    const std::string configFolder = userConfigFolder();
    if (!configFolder.empty()) run.settingsPath = configFolder + "/sound.conf";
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
    return true;
}

void takeCalmNoticeAnswer(LiveRun& run, std::optional<bool> calm) {
    if (!calm) return;  // the exact run, and the notice again next time
    run.demo.calm = *calm;
    run.demo.sound.calm = *calm ? 1 : 0;
    std::string error;
    if (!run.settingsPath.empty() &&
        saveSoundSettingsFile(run.settingsPath, run.demo.sound, run.demo.soundDevice, error) != 0)
        say(error);
}

void finishLiveRun(const LiveRun& run, const DemoOutcome& outcome) {
    const SetupPageChoice& chosen = outcome.setupPage;
    if (run.settingsPath.empty() || !chosen.started) return;
    std::string error;
    if (saveSoundSettingsFile(run.settingsPath, chosen.values, chosen.deviceName, error) != 0)
        say(error);
}
