// The silent "quiet" output: nothing is heard, and whenever the position is
// asked for, the mixer is pulled up to the time that has passed since the
// start, so the song goes on in real time. No thread of its own, so it is
// the same in a web page, which has none.
#include <chrono>
#include <vector>

#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// The session's record while the output is open.
struct QuietClock {
    Clock::time_point start{};
    std::vector<std::uint8_t> scratch;  // one block of mixed frames, thrown away
};

void listDevices(std::vector<SoundDevice>& devices) {
    devices.push_back(quietDevice());
}

int open(OutputSession& session, std::string& /*reason*/) {
    session.bufferFrames = outputBlockFrames(session.mixAheadFrames);
    session.state = std::make_shared<QuietClock>();
    return kKitOk;
}

int start(OutputSession& session) {
    outputState<QuietClock>(session).start = Clock::now();
    return kKitOk;
}

void stop(OutputSession& /*session*/) {}

void close(OutputSession& session) {
    session.state.reset();
}

std::uint64_t heardFrame(OutputSession& session) {
    QuietClock& q = outputState<QuietClock>(session);
    const MixerConfig& config = session.config;
    const double elapsed = std::chrono::duration<double>(Clock::now() - q.start).count();
    const auto target = static_cast<std::uint64_t>(elapsed * config.rateHz);
    const auto block = static_cast<std::size_t>(session.bufferFrames);
    q.scratch.resize(block * outputFrameBytes(config.stereo, config.sixteenBit));
    while (session.mixer.framesHanded < target) {
        const std::uint64_t left = target - session.mixer.framesHanded;
        mixOutput(session.mixer, q.scratch.data(),
                  left < block ? static_cast<std::size_t>(left) : block);
    }
    return session.mixer.framesHanded;
}

}  // namespace

const KitOutput kQuietOutput = {"quiet", kQuietOutputFlags, listDevices, open, start, stop,
                                close,   heardFrame,        nullptr};
