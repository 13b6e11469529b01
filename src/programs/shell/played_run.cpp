/*
 * Fills a run's description from its outcome and its formatted sound settings, leaving fields
 * unset where the run gives nothing to repeat.
 */
#include "programs/shell/played_run.h"

#include <sstream>

#include "soundkit/settings_text.h"

std::string soundChanges(const SoundSettings& settings) {
    std::istringstream given(formatSoundSettings(settings));
    std::istringstream defaults(formatSoundSettings(defaultSoundSettings()));
    std::string changed;
    std::string line;
    std::string defaultLine;
    while (std::getline(given, line)) {
        // Both texts come from the same formatter, so they are read in step, line against line;
        // with only the rate changed, the result is that one line.
        std::getline(defaults, defaultLine);
        if (line != defaultLine) changed += (changed.empty() ? "" : ",") + line;
    }
    return changed;
}

RunDescription playedRun(const DemoRun& run, const DemoOutcome& outcome) {
    RunDescription played;
    if (outcome.introFrames == 0) return played;
    played.seed = outcome.seed;
    played.introFrames = outcome.introFrames;
    if (outcome.phaseReached != DemoPhase::Intro) played.mainSceneFrames = outcome.mainSceneFrames;
    played.calm = outcome.calm;
    const SoundSettings& sound = outcome.setupPage.started ? outcome.setupPage.values : run.sound;
    if (sound.noSound == 0) played.sound = soundChanges(sound);
    if (!run.dataBytes) played.dataFolder = run.dataFolder;
    return played;
}
