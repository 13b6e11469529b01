// The silent "quiet" output in a web page, where there is no second
// thread: nothing is heard, and whenever the position is asked for, the
// mixer is pulled up to the time that has passed, so the song goes on in
// real time.
#include <chrono>
#include <vector>

#include "soundkit/kit_output.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point startTime;

void listDevices(std::vector<SoundDevice>& devices) {
    devices.push_back(quietDevice());
}

bool open(OutputSession& /*session*/) {
    return true;
}

bool start(OutputSession& /*session*/) {
    startTime = Clock::now();
    return true;
}

void stop(OutputSession& /*session*/) {}

void close(OutputSession& /*session*/) {}

std::uint64_t heardFrame(OutputSession& session) {
    const MixerConfig& config = session.config;
    const double elapsed = std::chrono::duration<double>(Clock::now() - startTime).count();
    const auto target = static_cast<std::uint64_t>(elapsed * config.rateHz);
    constexpr std::size_t kStep = 4096;
    std::vector<std::uint8_t> scratch(kStep * outputFrameBytes(config.stereo, config.sixteenBit));
    while (session.mixer.framesHanded < target) {
        const std::uint64_t left = target - session.mixer.framesHanded;
        mixOutput(session.mixer, scratch.data(),
                  left < kStep ? static_cast<std::size_t>(left) : kStep);
    }
    return session.mixer.framesHanded;
}

}  // namespace

const KitOutput kQuietOutput = {"quiet", listDevices, open, start, stop, close, heardFrame};
