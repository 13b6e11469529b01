#include "capture/capture_session.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <utility>

#include "common/crc32.h"
#include "music/music.h"
#include "platform/display_memory.h"
#include "platform/retrace_clock.h"
#include "sequence/demo.h"

namespace {

// Without a song nothing ends the main scene but a key, and a capture has
// no one to press it: unless a key frame is given, a key comes at the top
// of this main-scene frame, 60 s at 70.086 Hz.
constexpr std::uint64_t kSilentMainSceneFrames = 4206;

// The main-scene frame hook: the key at `keyAt`, or, when no song is
// playing or the song has looped without ending the scene, the key that
// ends the main scene a minute in.
void scriptKey(std::optional<std::uint64_t> keyAt, std::uint64_t frame) {
    if (keyAt) {
        if (frame == *keyAt) headlessPressKey();
        return;
    }
    static bool announced = false;
    if (frame == 0) announced = false;
    const bool playing = musicPlaying();
    if (playing && !songHasTurnedBack()) return;
    if (!announced) {
        std::fprintf(stderr,
                     "vornitch-capture: %s, so a key ends the main scene at its frame %" PRIu64
                     " (60 s in); --key-at N picks another frame\n",
                     playing ? "the song loops without reaching order 7" : "no song is playing",
                     kSilentMainSceneFrames);
        announced = true;
    }
    if (frame == kSilentMainSceneFrames) headlessPressKey();
}

}  // namespace

const char* const kCaptureLogHeader = "frame\tms\tphase\tposition\tcrc32\n";

std::string captureLogLine(const HeadlessFrame& frame) {
    char line[128];
    std::snprintf(line, sizeof line, "%" PRIu64 "\t%.3f\t%s\t%04X\t%08X\n", frame.index,
                  msFromUnits(frame.timeUnits), demoPhaseName(currentDemoPhase()), musicPosition(),
                  crc32Of(frame.displayBytes, kDisplayBytes));
    return line;
}

void prepareCapture(std::optional<std::uint32_t> seed, std::optional<std::uint64_t> keyAt,
                    CaptureAudioSink audio, HeadlessFrameSink frames) {
    constexpr std::uint64_t kUnitsPerSecond = kUnitsPerMs * 1000;
    headlessReset();
    kitUseCapture(std::move(audio));
    headlessSetClockListener(
        [](std::uint64_t, std::uint64_t to) { kitCaptureAdvance(to, kUnitsPerSecond); });
    headlessSetFrameSink(std::move(frames));
    setDemoSeed(seed ? *seed : static_cast<std::uint32_t>(std::time(nullptr)));
    setMainSceneFrameHook([keyAt](std::uint64_t frame) { scriptKey(keyAt, frame); });
}
