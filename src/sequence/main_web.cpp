// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page puts the data files (its own, or the visitor's dropped
// ones) into a folder of the program's file system and calls main with
// "--data FOLDER --run QUERY [--nosound]" once the visitor has started it,
// QUERY describing the whole run (program_options.h reads it): vornitch_page_run
// makes it from the page's address (a link to a run: its seed, the intro's
// length, the frame the main scene ended at) and the settings panel's
// choices (web_setup.cpp), which took the link's settings when the page
// opened. The kit shows no setup page then. At the end it hands
// the page the run as it played, as the query of a link and as the
// vornitch-capture command that captures it, so that the page can offer
// the same run again and save it as a video.
//
// The page's main thread is the host and the presentation's thread at once:
// each wait returns to the browser through Asyncify and resumes where it
// was. runDemo is called directly, not through runOnHostThread, because
// only direct calls lead to a wait that can be resumed (the build leaves
// indirect calls uninstrumented, which keeps the mixer and the drawing
// code at full speed).
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/page_text.h"
#include "platform/web_host.h"
#include "sequence/demo.h"
#include "sequence/played_run.h"
#include "sequence/program_options.h"
#include "soundkit/settings_text.h"

extern "C" {

// The settings a link asks for (its sound settings and calm), as lines the
// settings panel takes (web_setup.cpp, vornitch_setup_take); "" for an
// address without any. One that cannot be read is said on one line.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_link_settings(const char* linkQuery) {
    RunDescription run;
    std::string error;
    if (!readRunQuery(linkQuery, kPageOwnKeys, run, error)) {
        std::fprintf(stderr, "vornitch: the link's %s; the panel's settings stand\n",
                     error.c_str());
        return "";
    }
    std::string lines;
    for (const std::string& entry : soundEntries(run.sound)) lines += entry + "\n";
    if (run.calm) lines += formatCalmLine(*run.calm);
    return handOutToPage(lines);
}

// The run the page starts: the address's description (`linkQuery`, its
// seed first) with the panel's choices (`panelText`, web_setup.cpp) as its
// sound settings and calm, as the query --run takes. A link that cannot be
// read is said on one line, and only its seed is kept.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_run(const char* panelText, const char* linkQuery,
                                                   double seed) {
    RunDescription run;
    std::string error;
    if (!readRunQuery(linkQuery, kPageOwnKeys, run, error)) run = RunDescription{};
    if (!run.seed) run.seed = static_cast<std::uint32_t>(seed);
    std::string device;
    std::optional<bool> calm;
    const std::string rest = takeCalmLines(takeDeviceLines(panelText, device), calm);
    SoundSettings settings = defaultSoundSettings();
    applySoundSettingsList(rest, '\n', settings, error);  // the panel's own text
    run.sound = soundChanges(settings);
    run.calm = calm.value_or(false);
    return handOutToPage(runQuery(run));
}
}

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (parseProgramOptions(Program::Page, argc, argv, options, error) != OptionsParse::Run) {
        std::fprintf(stderr, "vornitch: %s\n", error.c_str());
        vornitch_web_ended("", "");
        return 2;
    }
    const RunDescription& described = options.run;
    DemoRun run;
    if (!described.dataFolder.empty()) run.dataFolder = described.dataFolder;
    run.showSetupPage = false;
    std::string soundEntriesGiven;
    for (const std::string& entry : soundEntries(described.sound)) soundEntriesGiven += entry + ",";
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
    const DemoOutcome outcome = runDemo(run);
    RunDescription played = outcome.played;
    played.dataFolder.clear();  // the page's own folder
    const std::string command =
        played == RunDescription{}
            ? ""
            : runCommandLine("vornitch-capture", played, CommandShell::Posix);
    vornitch_web_ended(runQuery(played).c_str(), command.c_str());
    return 0;
}
