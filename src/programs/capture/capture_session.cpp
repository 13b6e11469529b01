#include "programs/capture/capture_session.h"

#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/program_about.h"

namespace {

// Without a song that can end it, nothing ends the main scene but a key,
// and a capture has no one to press it: unless a key frame is given, a key
// comes at the top of this main-scene frame, 60 s at 70.086 Hz.
constexpr std::uint64_t kSilentMainSceneFrames = 4206;

// The key at --key-at, or, when the song cannot end the scene, the key a
// minute in (said once a run).
std::function<bool(const MainSceneFrame&)> keyScript(std::optional<std::uint64_t> keyAt) {
    if (keyAt) return [at = *keyAt](const MainSceneFrame& frame) { return frame.index == at; };
    return [announced = false](const MainSceneFrame& frame) mutable {
        if (frame.songCanEndScene) return false;
        if (!announced) {
            const std::string why = frame.songPlaying ? "the song cannot reach order " +
                                                            std::to_string(kSongEndOrder) +
                                                            " (it went back or ended)"
                                                      : "no song is playing";
            sayLine(kCaptureProgramName, why + ", so a key ends the main scene at its frame " +
                                             std::to_string(kSilentMainSceneFrames) +
                                             " (60 s in); --key-at N picks another frame");
            announced = true;
        }
        return frame.index == kSilentMainSceneFrames;
    };
}

}  // namespace

DemoRun captureRun(const ProgramOptions& options, CaptureAudioSink audio,
                   std::function<void(const DemoFrame&)> frames) {
    DemoRun run;
    const RunDescription& described = options.run;
    run.dataFolder = described.dataFolder.empty() ? "." : described.dataFolder;
    run.programName = kCaptureProgramName;
    run.seed = described.seed;
    run.introFrames = described.introFrames;
    run.mainSceneFrames = described.mainSceneFrames;
    run.calm = described.calm.value_or(false);
    run.captureAudio = std::move(audio);
    run.onFrame = std::move(frames);
    // A main scene of a set length needs no key.
    if (!described.mainSceneFrames) run.onMainSceneFrame = keyScript(described.keyAt);
    return run;
}

FrameShape captureVideoShape(const ProgramOptions& options) {
    return windowShape(options.scale != 0 ? options.scale : kScreenshotScale, options.scaling);
}
