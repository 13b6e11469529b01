// The page's sound through Web Audio. The page asks the mixer for blocks in
// the output format a little ahead of playback and schedules each at its
// exact place on the audio clock; the frame being heard comes from the
// audio output's own timestamp, so the position word follows the sound as
// it leaves the speakers. Everything runs on the page's one thread: the
// page pulls only while the presentation waits, and it pulls from the
// session the start handed it, which it gives back with each pull.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

extern "C" {
// The page's side, in web_audio_library.js.
int vornitch_web_audio_available();
// 1: open. 0: refused, and `reason` holds why (at most `reasonBytes` bytes).
int vornitch_web_audio_open(int rateHz, int channels, int sixteenBit, double aheadSeconds,
                            int blockFrames, char* reason, int reasonBytes);
// The page pulls from `session` (vornitch_web_audio_mix) until the stop.
void vornitch_web_audio_start(OutputSession* session);
void vornitch_web_audio_stop();
double vornitch_web_audio_heard_frame();
}

namespace {

// The session's record while the output is open.
struct WebAudioOutput {
    bool pulling = false;             // between start and stop
    std::vector<std::uint8_t> block;  // the last block handed to the page
};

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
                                session.bufferFrames, refusal, sizeof refusal) != 0) {
        session.state = std::make_shared<WebAudioOutput>();
        return kKitOk;
    }
    reason = refusal;
    return kKitDeviceDidNotOpen;
}

int start(OutputSession& session) {
    outputState<WebAudioOutput>(session).pulling = true;
    vornitch_web_audio_start(&session);
    return kKitOk;
}

void stop(OutputSession& session) {
    vornitch_web_audio_stop();
    outputState<WebAudioOutput>(session).pulling = false;
}

void close(OutputSession& session) {
    session.state.reset();
}

std::uint64_t heardFrame(OutputSession& session) {
    const double frame = vornitch_web_audio_heard_frame();
    return frame > 0 ? std::min(static_cast<std::uint64_t>(frame), session.mixer.framesHanded) : 0;
}

}  // namespace

// The page takes the next `frames` output frames of `session` (the one its
// start was handed) from here; the block stays valid until the next call.
// Null once the session has stopped.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* vornitch_web_audio_mix(OutputSession* session,
                                                                           int frames) {
    if (session == nullptr || session->state == nullptr || frames <= 0) return nullptr;
    WebAudioOutput& w = outputState<WebAudioOutput>(*session);
    if (!w.pulling) return nullptr;
    const MixerConfig& c = session->config;
    const auto count = static_cast<std::size_t>(frames);
    w.block.resize(count * outputFrameBytes(c.stereo, c.sixteenBit));
    mixOutput(session->mixer, w.block.data(), count);
    return w.block.data();
}

const KitOutput kWebAudioOutput = {"web audio", kHeardOutputFlags, listDevices, open, start, stop,
                                   close,       heardFrame,        nullptr};
