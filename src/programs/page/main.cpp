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

#include <string>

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
// (page_run.h); one that cannot be read is said on one line.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_link_settings(const char* linkQuery) {
    std::string error;
    const std::string lines = pageLinkSettings(linkQuery, error);
    if (!error.empty())
        sayLine(kLiveProgramName, "the link's " + error + "; the panel's settings stand");
    return handOutToPage(lines);
}

// The run the page starts, as the query --run takes (page_run.h). A link
// that cannot be read is not said again here: the page asked for its
// settings first.
EMSCRIPTEN_KEEPALIVE const char* vornitch_page_run(const char* panelText, const char* linkQuery,
                                                   double seed) {
    return handOutToPage(pageRunQuery(panelText, linkQuery, static_cast<std::uint32_t>(seed)));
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
