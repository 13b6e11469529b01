#include "sequence/capture_command.h"

#include <sstream>

#include "soundkit/settings_text.h"

namespace {

// The KEY=VALUE entries of `settings` that differ from the defaults,
// separated by commas, in the setup page's order.
std::string changedSoundSettings(SoundSettings settings) {
    settings.calm = 0;  // said by --calm
    std::istringstream given(formatSoundSettings(settings));
    std::istringstream defaults(formatSoundSettings(defaultSoundSettings()));
    std::string changed;
    std::string line;
    std::string defaultLine;
    while (std::getline(given, line)) {
        std::getline(defaults, defaultLine);
        if (line != defaultLine) changed += (changed.empty() ? "" : ",") + line;
    }
    return changed;
}

}  // namespace

std::string captureCommandLine(const DemoRun& run, const DemoOutcome& outcome) {
    if (outcome.introFrames == 0) return "";
    std::string command = "vornitch-capture --seed " + std::to_string(outcome.seed) +
                          " --intro-frames " + std::to_string(outcome.introFrames);
    if (outcome.phaseReached != DemoPhase::Intro)
        command += " --main-frames " + std::to_string(outcome.mainSceneFrames);
    if (outcome.calm) command += " --calm";
    const SoundSettings& sound = outcome.setupPage.started ? outcome.setupPage.values : run.sound;
    if (sound.noSound == 0) {
        const std::string changed = changedSoundSettings(sound);
        if (!changed.empty()) command += " --sound " + changed;
    }
    return command;
}
