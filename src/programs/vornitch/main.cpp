// vornitch: the presentation in a window, with sound (see live_start.h for
// its command line). The main thread keeps the window; the presentation runs
// beside it, after the notice about flashing when it is due, and
// screenshots (F12) are saved on a thread of their own.
#include <ctime>

#include "media/screenshots.h"
#include "platform/host.h"
#include "platform/session.h"
#include "platform/start_console.h"
#include "platform/utf8_arguments.h"
#include "programs/shell/live_start.h"
#include "sequence/calm_notice.h"
#include "sequence/demo.h"

int main(int argc, char** argv) {
    useUtf8Arguments(argc, argv);
    useStartingConsole();
    LiveRun run;
    if (!prepareLiveRun(argc, argv, run)) return run.exitStatus;
    installInterruptHandler();
    ScreenshotSetup screenshotSetup;
    screenshotSetup.programName = run.demo.programName;
    ScreenshotsHandle screenshots = startScreenshots(screenshotSetup);
    run.demo.onScreenshotKey = [&screenshots](const std::uint8_t* displayBytes) {
        queueScreenshot(*screenshots, displayBytes, std::time(nullptr));
    };
    // The end of the run (settings saved, the log closed, the capture
    // command printed, the last screenshots saved) is on the presentation's
    // thread: a lost display ends the process from the window's thread,
    // after that.
    return runOnHostThread([&run, &screenshots] {
        if (run.showCalmNotice)
            takeCalmNoticeAnswer(run, showCalmNotice(run.demo.display, run.noticeWaitMs));
        const int status = finishLiveRun(run, runDemo(run.demo));
        finishScreenshots(*screenshots);
        return status;
    });
}
