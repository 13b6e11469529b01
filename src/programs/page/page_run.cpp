/*
 * Turns the page's text into runs: a link's query becomes lines for the settings panel, panel text
 * and link together become one query, and parsed options become a DemoRun. The first two go
 * through readableLink, so both leave out the same entries. What cannot be read is reported or
 * dropped, and the rest of the run still goes ahead.
 */
#include "programs/page/page_run.h"

#include <optional>

#include "platform/printable_text.h"
#include "programs/shell/played_run.h"
#include "soundkit/settings_table.h"
#include "soundkit/settings_text.h"

namespace {

// What a sound setting takes, for a value it cannot: "0 to 800 %", "yes or no".
std::string settingTakes(const SettingRow& row) {
    if (row.kind == SettingKind::Number || row.kind == SettingKind::Offered)
        return std::to_string(row.range.lowest) + " to " + std::to_string(row.range.highest) +
               row.unit;
    const std::vector<const char*>& names = settingTextNames(row);
    std::string words;
    // The first name gets no separator and the last gets " or ", so three names read "a, b or c"
    // and a single one stands alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        words += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return words;
}

// The address's description of a run without the entries it cannot read,
// each of which is said in `problems`.
RunDescription readableLink(const std::string& linkQuery, std::vector<std::string>& problems) {
    std::string kept;
    for (const std::string& entry : queryEntries(linkQuery)) {
        // Each entry is read into a description of its own, which is then thrown away, so an entry
        // that fails cannot spoil the others.
        RunDescription alone;
        std::string error;
        if (readRunQuery(entry, kPageOwnKeys, alone, error)) {
            kept += (kept.empty() ? "" : "&") + entry;
            continue;
        }
        // An entry without "=" makes find return npos, and the whole entry is then the key.
        const std::string key = entry.substr(0, entry.find('='));
        const SettingRow* row = settingRowForKey(key.c_str());
        if (row != nullptr && row->field != nullptr)
            error = printableText(entry) + ": " + key + " takes " + settingTakes(*row);
        problems.push_back("in the address, " + error + "; it is not used");
    }
    RunDescription run;
    std::string error;
    // Entries that read well alone can still clash together; an empty description is returned
    // then, not a half-filled run.
    if (!readRunQuery(kept, kPageOwnKeys, run, error)) {
        problems.push_back("the address's " + error + "; it is not used");
        return RunDescription{};
    }
    return run;
}

}  // namespace

std::string pageLinkSettings(const std::string& linkQuery, std::vector<std::string>& problems) {
    const RunDescription run = readableLink(linkQuery, problems);
    std::string lines;
    for (const std::string& entry : soundEntries(run.sound)) lines += entry + "\n";
    if (run.calm) lines += formatCalmLine(*run.calm);
    return lines;
}

std::string pageRunQuery(const std::string& panelText, const std::string& linkQuery,
                         std::uint32_t pageSeed) {
    std::vector<std::string> problems;  // said when the page opened (pageLinkSettings)
    RunDescription run = readableLink(linkQuery, problems);
    std::string error;
    if (!run.seed) run.seed = pageSeed;
    std::string device;
    std::optional<bool> calm;
    const std::string rest = takeCalmLines(takeDeviceLines(panelText, device), calm);
    // Starting from the defaults, not from the link, makes the panel's choices replace the link's
    // sound settings outright instead of merging with them.
    SoundSettings settings = defaultSoundSettings();
    applySoundSettingsList(rest, '\n', settings, error);  // the panel's own text
    run.sound = soundChanges(settings);
    // Calm is always set here, so panel text without a calm line overrides a link that asks for
    // calm.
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
    // The frame number is copied into the callback, which therefore does not depend on the options
    // staying alive.
    if (described.keyAt)
        run.onMainSceneFrame = [at = *described.keyAt](const MainSceneFrame& f) {
            return f.index == at;
        };
    return run;
}
