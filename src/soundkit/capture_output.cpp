// The capture output: renders on demand as a virtual clock moves and hands
// the bytes to a sink, instead of playing on a device.
#include <algorithm>

#include "soundkit/capture.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

namespace {

// The session's record while the output is open.
struct CaptureClock {
    bool pulling = false;              // while the song plays
    std::uint64_t framesCaptured = 0;  // handed to the sink, song or silence
    std::uint64_t heardFrame = 0;      // of the song
    std::vector<std::uint8_t> buffer;
};

void listDevices(std::vector<SoundDevice>& /*devices*/) {}

int open(OutputSession& session, std::string& /*reason*/) {
    session.state = std::make_shared<CaptureClock>();
    return kKitOk;
}

int start(OutputSession& session) {
    CaptureClock& c = outputState<CaptureClock>(session);
    c.pulling = true;
    c.heardFrame = 0;
    return kKitOk;
}

void stop(OutputSession& session) {
    outputState<CaptureClock>(session).pulling = false;
}

void close(OutputSession& session) {
    session.state.reset();
}

std::uint64_t heardFrame(OutputSession& session) {
    return outputState<CaptureClock>(session).heardFrame;
}

void advance(OutputSession& session, std::uint64_t units, std::uint64_t unitsPerSecond) {
    if (unitsPerSecond == 0) return;
    CaptureClock& c = outputState<CaptureClock>(session);
    // Whole frames up to this time; the fraction stays in the arithmetic.
    const auto rate = static_cast<std::uint64_t>(session.config.rateHz);
    const std::uint64_t target =
        units / unitsPerSecond * rate + units % unitsPerSecond * rate / unitsPerSecond;
    if (target <= c.framesCaptured) return;
    const auto frames = static_cast<std::size_t>(target - c.framesCaptured);
    const std::size_t frameBytes =
        outputFrameBytes(session.config.stereo, session.config.sixteenBit);
    c.buffer.resize(frames * frameBytes);
    if (c.pulling) {
        mixOutput(session.mixer, c.buffer.data(), frames);
        renderThrough(session.mixer, target);
    } else {
        std::fill(c.buffer.begin(), c.buffer.end(),
                  static_cast<std::uint8_t>(session.config.sixteenBit ? 0 : 128));
    }
    c.framesCaptured = target;
    c.heardFrame = c.pulling ? session.mixer.framesHanded : 0;
    if (session.captureSink) session.captureSink(c.buffer.data(), c.buffer.size());
}

}  // namespace

const KitOutput kCaptureOutput = {"capture", kCaptureOutputFlags, listDevices, open, start, stop,
                                  close,     heardFrame,          advance};
