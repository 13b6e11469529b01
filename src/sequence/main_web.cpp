// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page puts the data files (its own, or the visitor's dropped
// ones) into a folder of the program's file system and calls main with
// "--data FOLDER --run QUERY" once the visitor has started it, QUERY being
// its address (a link to a run: its seed, the intro's length, the frame the
// main scene ended at, calm; program_options.h reads it). The sound
// settings and calm come from the page's settings panel, which took the
// link's settings when the page opened (web_setup.cpp). At the end it hands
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
#include <cstdio>
#include <string>

#include "platform/web_host.h"
#include "sequence/demo.h"
#include "sequence/program_options.h"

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
