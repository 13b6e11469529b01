// How far the position word is from where the song is: plays a module whose
// rows are 120 ms long on the chosen output and notes, for each row change
// the position word shows, how long after its nominal start it showed up.
// On a real device the nominal start is when the row's first sample comes
// out of the device once the stream is running; what this program sees
// from inside is the kit's own account, so it measures how the word follows
// the output's pace, buffer by buffer.
//   audio_sync [quiet|default]   (SDL_AUDIODRIVER picks SDL's driver)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "common/xm_writer.h"
#include "soundkit/kit.h"
#include "soundkit/kit_active.h"

namespace {

XmSong testSong() {
    XmSong song;
    song.orders = {0, 0, 0};
    XmPattern pattern = makeXmPattern(64, song.channels);
    for (int r = 0; r < 64; ++r) xmCell(pattern, song.channels, r, 0) = XmCell{49, 1, 0, 0, 0};
    song.patterns.push_back(pattern);
    XmInstrument inst;
    inst.name = "square";
    for (int i = 0; i < 64; ++i)
        inst.sample.data.push_back(static_cast<std::int16_t>(i < 32 ? 12000 : -12000));
    inst.sample.loopLength = 64;
    song.instruments.push_back(inst);
    return song;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quiet = argc > 1 && std::strcmp(argv[1], "quiet") == 0;
    SoundStart sound;
    setSoundDefaults(sound.settings);
    sound.settings.showSetup = 0;
    sound.settings.noSound = quiet ? 1 : 0;
    if (initSound(sound, nullptr) != 0) {
        std::fprintf(stderr, "audio_sync: no sound output\n");
        return 1;
    }
    const std::vector<std::uint8_t> bytes = writeXm(testSong());
    MemoryStream stream(bytes);
    KitModule module;
    if (loadModule(module, stream) != 0 || uploadSamples(module) != 0) return 1;
    const auto start = std::chrono::steady_clock::now();
    if (playModule(module) != 0) return 1;
    std::vector<double> offsets;
    std::uint16_t last = 0;
    int rowsSeen = 0;
    while (rowsSeen < 40) {
        const std::uint16_t word = kitPositionWord();
        if (word != last) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const int row = (word >> 8) * 64 + (word & 0xFF);
            offsets.push_back(ms - row * 120.0);
            last = word;
            ++rowsSeen;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    stopModule();
    freeModule(module);
    const KitActiveOutput out = kitActiveOutput();
    closeSound();
    // The first change comes when the stream has started; from there on
    // each row should follow 120 ms after the one before.
    const double firstAt = offsets.front() + 120.0;
    std::vector<double> drift;
    for (std::size_t i = 1; i < offsets.size(); ++i) drift.push_back(offsets[i] - offsets.front());
    std::sort(drift.begin(), drift.end());
    std::printf(
        "output %s, device buffer %d frames (%.1f ms), the kit allows one buffer of latency\n",
        out.deviceName.c_str(), out.bufferFrames, 1000.0 * out.bufferFrames / out.config.rateHz);
    std::printf("first row change %.1f ms after playModule (nominal 120): the stream's start-up\n",
                firstAt);
    std::printf(
        "after that each row change comes %.1f .. %.1f ms off its 120 ms step (median %.1f)\n",
        drift.front(), drift.back(), drift[drift.size() / 2]);
    return 0;
}
