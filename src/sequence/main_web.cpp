// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page puts the data files (its own, or the visitor's dropped
// ones) into a folder of the program's file system and calls main with
// "--data FOLDER" once the visitor has started it.
//
// The page's main thread is the host and the presentation's thread at once:
// each wait returns to the browser through Asyncify and resumes where it
// was. runDemo is called directly, not through runOnHostThread, because
// only direct calls lead to a wait that can be resumed (the build leaves
// indirect calls uninstrumented, which keeps the mixer and the drawing
// code at full speed).
#include <cstring>

#include "platform/web_host.h"
#include "sequence/demo.h"

int main(int argc, char** argv) {
    DemoRun run;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data") == 0) run.dataFolder = argv[++i];
    const int status = runDemo(run).exitStatus;
    vornitch_web_ended();
    return status;
}
