// The module path of the sound kit: the loader (the kit's own header check,
// then libxmp loading from memory) and, for what it loads, the mixer
// rendering the song tick by tick through libxmp and the kit's effects into
// the device format, as the capture output pulls it.
#include <vector>

#include "fuzz_entries.h"
#include "soundkit/kit.h"
#include "soundkit/kit_stream.h"
#include "soundkit/mixer.h"

namespace {

// A low rate keeps a tick short (160 frames at 125 BPM), so that each input
// plays a few hundred ticks quickly: about six seconds of song.
constexpr int kRateHz = 8000;
constexpr std::size_t kChunkFrames = 160;
constexpr int kChunks = 300;

}  // namespace

void fuzzModule(const std::uint8_t* bytes, std::size_t byteCount) {
    MemoryStream stream(std::vector<std::uint8_t>(bytes, bytes + byteCount));
    KitModule module;
    if (loadModule(module, stream) != 0) {
        freeModule(module);
        return;
    }
    // Every interpolation and both output formats get their share of inputs.
    MixerConfig config;
    config.rateHz = kRateHz;
    config.interpolation = static_cast<int>(byteCount % 3);
    config.stereo = byteCount % 2 == 0;
    config.sixteenBit = byteCount % 5 != 0;
    // The effects stay at their defaults (nothing to do): they work on the
    // samples alone, whatever the song, and are tested on their own.
    config.effects.rateHz = kRateHz;
    Mixer mixer;
    if (startMixer(mixer, module.player, config) == 0) {
        std::vector<std::uint8_t> out(kChunkFrames * 4);
        for (int chunk = 0; chunk < kChunks; ++chunk) mixOutput(mixer, out.data(), kChunkFrames);
        stopMixer(mixer);
    }
    freeModule(module);
}
