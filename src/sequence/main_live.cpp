// vornitch: the presentation in a window, with sound (see live_start.h for
// its command line). The main thread keeps the window; the presentation runs
// beside it, after the notice about flashing when it is due.
#include "platform/host.h"
#include "platform/session.h"
#include "platform/start_console.h"
#include "sequence/calm_notice.h"
#include "sequence/demo.h"
#include "sequence/live_start.h"

int main(int argc, char** argv) {
    useStartingConsole();
    LiveRun run;
    if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;
    installInterruptHandler();
    DemoOutcome outcome;
    const int status = runOnHostThread([&run, &outcome] {
        if (run.showCalmNotice)
            takeCalmNoticeAnswer(run, showCalmNotice(run.demo.display, run.noticeWaitMs));
        outcome = runDemo(run.demo);
        return outcome.exitStatus;
    });
    const int finished = finishLiveRun(run, outcome);
    return status != 0 ? status : finished;
}
