// The capture output: renders on demand as a virtual clock moves and hands
// the bytes to a sink, instead of playing on a device.
#include <algorithm>

#include "soundkit/capture.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

namespace {

struct CaptureOutput {
    OutputSession* session = nullptr;  // while open
    bool pulling = false;              // while the song plays
    std::uint64_t framesCaptured = 0;  // handed to the sink, song or silence
    std::uint64_t heardFrame = 0;      // of the song
    std::vector<std::uint8_t> buffer;
    CaptureFormat format;  // of the last open, kept after the close
};

CaptureOutput& capture() {
    static CaptureOutput c;
    return c;
}

void listDevices(std::vector<SoundDevice>& /*devices*/) {}

int open(OutputSession& session, std::string& /*reason*/) {
    CaptureOutput& c = capture();
    c.session = &session;
    const MixerConfig& config = session.config;
    c.format = CaptureFormat{config.rateHz, config.stereo ? 2 : 1, config.sixteenBit ? 16 : 8};
    c.framesCaptured = 0;
    c.heardFrame = 0;
    return kKitOk;
}

int start(OutputSession& /*session*/) {
    CaptureOutput& c = capture();
    c.pulling = true;
    c.heardFrame = 0;
    return kKitOk;
}

void stop(OutputSession& /*session*/) {
    capture().pulling = false;
}

void close(OutputSession& /*session*/) {
    CaptureOutput& c = capture();
    c.session = nullptr;
    c.pulling = false;
}

std::uint64_t heardFrame(OutputSession& /*session*/) {
    return capture().heardFrame;
}

}  // namespace

const KitOutput kCaptureOutput = {"capture", listDevices, open, start, stop, close, heardFrame};

void kitCaptureAdvance(std::uint64_t units, std::uint64_t unitsPerSecond) {
    CaptureOutput& c = capture();
    if (c.session == nullptr || unitsPerSecond == 0) return;
    OutputSession& session = *c.session;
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

CaptureFormat kitCaptureFormat() {
    return capture().format;
}
