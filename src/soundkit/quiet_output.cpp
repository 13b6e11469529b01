// The silent "quiet" output: nothing is heard, but a clock thread pulls
// the mixer at the output rate, so the song goes on in real time.
#include <atomic>
#include <chrono>
#include <thread>

#include "soundkit/kit_output.h"

namespace {

using Clock = std::chrono::steady_clock;

struct QuietClock {
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<std::uint64_t> heardFrame{0};

    ~QuietClock() {
        // A program that ends with the song still playing stops the thread
        // rather than leave it running into the exit. This record is made
        // after the kit's (at the first open), so it goes first, while the
        // mixer the thread pulls from is still there.
        if (thread.joinable()) {
            stopRequested.store(true);
            thread.join();
        }
    }
};

QuietClock& quiet() {
    static QuietClock q;
    return q;
}

void run(QuietClock& q, OutputSession& session) {
    const Clock::time_point start = Clock::now();
    std::vector<std::uint8_t> scratch;
    const MixerConfig& config = session.config;
    const std::size_t frameBytes = outputFrameBytes(config.stereo, config.sixteenBit);
    while (!q.stopRequested.load()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto target = static_cast<std::uint64_t>(elapsed * config.rateHz);
        if (target > session.mixer.framesHanded) {
            const auto frames = static_cast<std::size_t>(target - session.mixer.framesHanded);
            scratch.resize(frames * frameBytes);
            mixOutput(session.mixer, scratch.data(), frames);
            q.heardFrame.store(session.mixer.framesHanded);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void listDevices(std::vector<SoundDevice>& devices) {
    devices.push_back(quietDevice());
}

bool open(OutputSession& /*session*/) {
    quiet().heardFrame.store(0);
    return true;
}

bool start(OutputSession& session) {
    QuietClock& q = quiet();
    q.heardFrame.store(0);
    q.stopRequested.store(false);
    q.thread = std::thread(run, std::ref(q), std::ref(session));
    return true;
}

void stop(OutputSession& /*session*/) {
    QuietClock& q = quiet();
    if (!q.thread.joinable()) return;
    q.stopRequested.store(true);
    q.thread.join();
}

void close(OutputSession& /*session*/) {}

std::uint64_t heardFrame(OutputSession& /*session*/) {
    return quiet().heardFrame.load();
}

}  // namespace

const KitOutput kQuietOutput = {"quiet", listDevices, open, start, stop, close, heardFrame};
