// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page puts the data files (its own, or the visitor's dropped
// ones) into a folder of the program's file system and calls main with
// "--data FOLDER --seed N" once the visitor has started it, and "--key-at K"
// for a link that replays a run (a key at the top of main-scene frame K).
// At the end it tells the page the seed, the frame of the key that ended the
// main scene (-1: none) and the vornitch-capture command that captures the
// run, so that the page can offer the same run again.
//
// The page's main thread is the host and the presentation's thread at once:
// each wait returns to the browser through Asyncify and resumes where it
// was. runDemo is called directly, not through runOnHostThread, because
// only direct calls lead to a wait that can be resumed (the build leaves
// indirect calls uninstrumented, which keeps the mixer and the drawing
// code at full speed).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/web_host.h"
#include "sequence/capture_command.h"
#include "sequence/demo.h"

int main(int argc, char** argv) {
    DemoRun run;
    std::optional<std::uint64_t> keyAt;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* value = argv[i + 1];
        if (std::strcmp(argv[i], "--data") == 0) run.dataFolder = value;
        if (std::strcmp(argv[i], "--seed") == 0)
            run.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        if (std::strcmp(argv[i], "--key-at") == 0) keyAt = std::strtoull(value, nullptr, 10);
    }
    if (keyAt) run.onMainSceneFrame = [&](const MainSceneFrame& f) { return f.index == *keyAt; };
    const DemoOutcome outcome = runDemo(run);
    const bool key = outcome.mainSceneEnd == MainSceneEnd::Key;
    vornitch_web_ended(run.seed ? static_cast<double>(*run.seed) : -1.0,
                       key ? static_cast<double>(outcome.keyFrame) : -1.0,
                       captureCommandLine(run, outcome).c_str());
    return outcome.exitStatus;
}
