#include "programs/page/page_run.h"

#include <optional>

#include "programs/shell/played_run.h"
#include "soundkit/settings_text.h"

std::string pageLinkSettings(const std::string& linkQuery, std::string& error) {
    RunDescription run;
    if (!readRunQuery(linkQuery, kPageOwnKeys, run, error)) return "";
    std::string lines;
    for (const std::string& entry : soundEntries(run.sound)) lines += entry + "\n";
    if (run.calm) lines += formatCalmLine(*run.calm);
    return lines;
}

std::string pageRunQuery(const std::string& panelText, const std::string& linkQuery,
                         std::uint32_t pageSeed) {
    RunDescription run;
    std::string error;
    if (!readRunQuery(linkQuery, kPageOwnKeys, run, error)) run = RunDescription{};
    if (!run.seed) run.seed = pageSeed;
    std::string device;
    std::optional<bool> calm;
    const std::string rest = takeCalmLines(takeDeviceLines(panelText, device), calm);
    SoundSettings settings = defaultSoundSettings();
    applySoundSettingsList(rest, '\n', settings, error);  // the panel's own text
    run.sound = soundChanges(settings);
    run.calm = calm.value_or(false);
    return runQuery(run);
}

DemoRun pageDemoRun(const ProgramOptions& options) {
    const RunDescription& described = options.run;
    DemoRun run;
    if (!described.dataFolder.empty()) run.dataFolder = described.dataFolder;
    run.showSetupPage = false;
    std::string soundEntriesGiven;
    for (const std::string& entry : soundEntries(described.sound)) soundEntriesGiven += entry + ",";
    std::string error;
    applySoundSettingsList(soundEntriesGiven, ',', run.sound, error);  // checked when read
    run.sound.noSound = options.noSound ? 1 : 0;
    run.seed = described.seed;
    run.introFrames = described.introFrames;
    run.mainSceneFrames = described.mainSceneFrames;
    if (described.calm) run.calm = *described.calm;
    if (described.keyAt)
        run.onMainSceneFrame = [at = *described.keyAt](const MainSceneFrame& f) {
            return f.index == at;
        };
    return run;
}
