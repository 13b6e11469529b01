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
    if (keyAt) {
        const std::uint64_t at = *keyAt;
        setMainSceneFrameHook([at](std::uint64_t frame) {
            if (frame == at) headlessPressKey();
        });
    } else {
        setMainSceneFrameHook(nullptr);
    }
}
