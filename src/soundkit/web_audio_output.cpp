// The page's sound through Web Audio. The page asks the mixer for blocks in
// the output format a little ahead of playback and schedules each at its
// exact place on the audio clock; the frame being heard comes from the
// audio output's own timestamp, so the position word follows the sound as
// it leaves the speakers. Everything runs on the page's one thread: the
// page pulls only while the presentation waits.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

extern "C" {
// The page's side, in web_audio_library.js.
int vornitch_web_audio_available();
// 1: open. 0: refused, and `reason` holds why (at most `reasonBytes` bytes).
int vornitch_web_audio_open(int rateHz, int channels, int sixteenBit, double aheadSeconds,
                            int blockFrames, char* reason, int reasonBytes);
void vornitch_web_audio_start();
void vornitch_web_audio_stop();
double vornitch_web_audio_heard_frame();
}

namespace {

OutputSession* playing = nullptr;
std::vector<std::uint8_t> block;

void listDevices(std::vector<SoundDevice>& devices) {
    if (vornitch_web_audio_available() != 0)
        devices.push_back(SoundDevice{"web audio", &kWebAudioOutput, "", true});
}

int open(OutputSession& session, std::string& reason) {
    const MixerConfig& c = session.config;
    session.bufferFrames = outputBlockFrames(session.mixAheadFrames);
    char refusal[256] = {};
    if (vornitch_web_audio_open(c.rateHz, c.stereo ? 2 : 1, c.sixteenBit ? 1 : 0,
                                static_cast<double>(session.mixAheadFrames) / c.rateHz,
                                session.bufferFrames, refusal, sizeof refusal) != 0)
        return kKitOk;
    reason = refusal;
    return kKitDeviceDidNotOpen;
}

int start(OutputSession& session) {
    playing = &session;
    vornitch_web_audio_start();
    return kKitOk;
}

void stop(OutputSession& /*session*/) {
    vornitch_web_audio_stop();
    playing = nullptr;
}

void close(OutputSession& /*session*/) {}

std::uint64_t heardFrame(OutputSession& session) {
    const double frame = vornitch_web_audio_heard_frame();
    return frame > 0 ? std::min(static_cast<std::uint64_t>(frame), session.mixer.framesHanded) : 0;
}

}  // namespace

// The page takes the next `frames` output frames from here; the block stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* vornitch_web_audio_mix(int frames) {
    if (playing == nullptr || frames <= 0) return nullptr;
    const MixerConfig& c = playing->config;
    const auto count = static_cast<std::size_t>(frames);
    block.resize(count * outputFrameBytes(c.stereo, c.sixteenBit));
    mixOutput(playing->mixer, block.data(), count);
    return block.data();
}

const KitOutput kWebAudioOutput = {"web audio", listDevices, open, start, stop, close, heardFrame};
