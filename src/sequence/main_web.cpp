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

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "media/frame_scale.h"
#include "media/rgb_image.h"
#include "platform/page_text.h"
#include "platform/printable_text.h"
#include "platform/web_host.h"
#include "sequence/demo.h"
#include "sequence/played_run.h"
#include "sequence/program_options.h"
#include "soundkit/settings_table.h"
#include "soundkit/settings_text.h"

namespace {

// What a sound setting of the address takes, for a value it cannot: "0 to
// 400 %", "yes or no".
std::string settingTakes(const SettingRow& row) {
    if (row.kind == SettingKind::Number || row.kind == SettingKind::Offered)
        return std::to_string(row.range.lowest) + " to " + std::to_string(row.range.highest) +
               row.unit;
    const std::vector<const char*>& names = settingTextNames(row);
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i)
        words += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return words;
}

// The address's description of a run, without the entries it cannot read:
// each of those is said on one line, naming it and what it should be, and
// the rest is read as the address gives it.
RunDescription readableLink(const std::string& linkQuery, bool say) {
    std::string kept;
    for (const std::string& pair : queryEntries(linkQuery)) {
        RunDescription alone;
        std::string error;
        if (readRunQuery(pair, kPageOwnKeys, alone, error)) {
            kept += (kept.empty() ? "" : "&") + pair;
            continue;
        }
        const std::size_t at = pair.find('=');
        const std::string key = pair.substr(0, at);
        const SettingRow* row = settingRowForKey(key.c_str());
        if (row != nullptr && row->field != nullptr)
            error = printableText(pair) + ": " + key + " takes " + settingTakes(*row);
        if (say)
            std::fprintf(stderr, "vornitch: in the address, %s; it is not used\n", error.c_str());
    }
    RunDescription run;
    std::string error;
    if (!readRunQuery(kept, kPageOwnKeys, run, error)) {
        if (say)
            std::fprintf(stderr, "vornitch: the address's %s; it is not used\n", error.c_str());
        return RunDescription{};
    }
    return run;
}

}  // namespace

extern "C" {

// The settings a link asks for (its sound settings and calm), as lines the
// settings panel takes (web_setup.cpp, vornitch_setup_take); "" for an
// address without any. Each entry that cannot be read is said on one line,
// and the others are taken.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_link_settings(const char* linkQuery) {
    const RunDescription run = readableLink(linkQuery, true);
    std::string lines;
    for (const std::string& entry : soundEntries(run.sound)) lines += entry + "\n";
    if (run.calm) lines += formatCalmLine(*run.calm);
    return handOutToPage(lines);
}

// The run the page starts: the address's description (`linkQuery`, its
// seed first) with the panel's choices (`panelText`, web_setup.cpp) as its
// sound settings and calm, as the query --run takes. The entries of the
// address that cannot be read are left out (vornitch_page_link_settings
// said them when the page opened).
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_run(const char* panelText, const char* linkQuery,
                                                   double seed) {
    RunDescription run = readableLink(linkQuery, false);
    std::string error;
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

// The window's 4:3 picture at `scale` times the frame's width, as the
// capture's --scale writes it: the page's video is made at that size.
EMSCRIPTEN_KEEPALIVE int vornitch_page_window_width(int scale) {
    return windowShape(scale, DisplayScaling::Sharp).width;
}
EMSCRIPTEN_KEEPALIVE int vornitch_page_window_height(int scale) {
    return windowShape(scale, DisplayScaling::Sharp).height;
}

// The canvas's colour of every 5:6:5 pixel, each channel widened as in every
// picture the programs write (media/rgb_image.h): 65536 times red, green,
// blue and 255, in that order in memory.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vornitch_page_colour_table() {
    static std::vector<std::uint8_t> rgba;
    if (rgba.empty()) {
        std::vector<std::uint16_t> pixels(65536);
        std::iota(pixels.begin(), pixels.end(), std::uint16_t{0});
        std::vector<std::uint8_t> rgb(pixels.size() * 3);
        rgbRowFrom565(pixels.data(), pixels.size(), rgb.data());
        rgba.resize(pixels.size() * 4, 255);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = rgb[i * 3 + c];
    }
    return rgba.data();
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
    return outcome.exitStatus;
}
