// vornitch: the presentation in a window, with sound (see live_start.h for
// its command line). The main thread keeps the window; the presentation runs
// beside it.
#include "platform/host.h"
#include "platform/session.h"
#include "platform/start_console.h"
#include "sequence/demo.h"
#include "sequence/live_start.h"

int main(int argc, char** argv) {
    useStartingConsole();
    LiveRun run;
    if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;
    installInterruptHandler();
    // The end of the run (settings saved, the log closed, the capture
    // command printed) is on the presentation's thread: a lost display ends
    // the process from the window's thread, after that.
    return runOnHostThread([&run] { return finishLiveRun(run, runDemo(run.demo)); });
}
