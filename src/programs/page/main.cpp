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
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "media/frame_scale.h"
#include "media/rgb_image.h"
#include "media/screenshot_name.h"
#include "platform/console.h"
#include "platform/page_text.h"
#include "platform/program_about.h"
#include "platform/web_host.h"
#include "programs/page/page_run.h"
#include "programs/shell/played_run.h"
#include "programs/shell/program_options.h"
#include "sequence/demo.h"

extern "C" {

// The settings a link asks for, as the settings panel takes them
// (page_run.h); each entry that cannot be read is said on one line.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_link_settings(const char* linkQuery) {
    std::vector<std::string> problems;
    const std::string lines = pageLinkSettings(linkQuery, problems);
    for (const std::string& problem : problems) sayLine(kLiveProgramName, problem);
    return handOutToPage(lines);
}

// The run the page starts, as the query --run takes (page_run.h). The
// entries of a link that cannot be read are not said again here: the page
// asked for its settings first.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_run(const char* panelText, const char* linkQuery,
                                                   double seed) {
    return handOutToPage(pageRunQuery(panelText, linkQuery, static_cast<std::uint32_t>(seed)));
}

// The window's 4:3 picture at `scale` times the frame's width, as the
// capture's --scale writes it: the page's video is made at that size.
EMSCRIPTEN_KEEPALIVE int vornitch_page_window_width(int scale) {
    return windowShape(scale, DisplayScaling::Sharp).width;
}
EMSCRIPTEN_KEEPALIVE int vornitch_page_window_height(int scale) {
    return windowShape(scale, DisplayScaling::Sharp).height;
}

// The name the page's screenshot download takes, for the second given in the
// visitor's local time, as the live program names its files.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_screenshot_name(int year, int month, int day,
                                                               int hour, int minute, int second) {
    return handOutToPage(
        screenshotFileName(localTimeFromFields(year, month, day, hour, minute, second), 1));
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
        sayLine(kLiveProgramName, error);
        vornitch_web_ended("", "");
        return 2;
    }
    DemoRun run = pageDemoRun(options);
    const DemoOutcome outcome = runDemo(run);
    RunDescription played = playedRun(run, outcome);
    played.dataFolder.clear();  // the page's own folder
    const std::string command =
        played == RunDescription{}
            ? ""
            : runCommandLine(kCaptureProgramName, played, CommandShell::Posix);
    vornitch_web_ended(runQuery(played).c_str(), command.c_str());
    return 0;
}
