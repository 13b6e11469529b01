/*
 * Connects a mixer to the page's Web Audio functions, which pull finished blocks instead of being
 * sent them. webAudioStart sets the shared mixer pointer that pulls and the heard frame depend on,
 * and webAudioStop clears it; outside that span a pull gets null and the heard frame is 0.
 */
#include "soundkit/web_output.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "soundkit/audio_effects.h"

extern "C" {
// The page's side, in web_audio_library.js.
int vornitch_web_audio_available();
int vornitch_web_audio_open(int rateHz, int channels, int sixteenBit, double aheadSeconds,
                            int blockFrames);
void vornitch_web_audio_start();
void vornitch_web_audio_stop();
double vornitch_web_audio_heard_frame();
}

namespace {

Mixer* openMixer = nullptr;
// Reused for each pull; the next resize may move it, so a returned pointer holds only until then.
std::vector<std::uint8_t> block;

}  // namespace

// The page takes the next `frames` output frames from here.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* vornitch_web_audio_mix(int frames) {
    // A negative count would turn into a huge size in the cast.
    const std::size_t count = static_cast<std::size_t>(std::max(frames, 0));
    if (openMixer == nullptr) return nullptr;
    const MixerConfig& config = openMixer->config;
    block.resize(count * outputFrameBytes(config.stereo, config.sixteenBit));
    mixOutput(*openMixer, block.data(), count);
    return block.data();
}

bool webAudioAvailable() {
    return vornitch_web_audio_available() != 0;
}

bool webAudioOpen(const MixerConfig& config, double aheadSeconds, int blockFrames) {
    return vornitch_web_audio_open(config.rateHz, config.stereo ? 2 : 1, config.sixteenBit ? 1 : 0,
                                   aheadSeconds, blockFrames) != 0;
}

void webAudioStart(Mixer& mixer) {
    // Set first, so that a pull made while starting already finds the mixer.
    openMixer = &mixer;
    vornitch_web_audio_start();
}

void webAudioStop() {
    vornitch_web_audio_stop();
    openMixer = nullptr;
}

std::uint64_t webAudioHeardFrame() {
    const double frame = vornitch_web_audio_heard_frame();
    const std::uint64_t handed = openMixer != nullptr ? openMixer->framesHanded : 0;
    // With 4096 frames handed out, a reported 5000.7 gives 4096.
    return frame > 0 ? std::min(static_cast<std::uint64_t>(frame), handed) : 0;
}
