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
    for (int i = 0; i < 64; ++i) inst.sample.data.push_back(static_cast<std::int16_t>(i < 32 ? 12000 : -12000));
    inst.sample.loopLength = 64;
    song.instruments.push_back(inst);
    return song;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quiet = argc > 1 && std::strcmp(argv[1], "quiet") == 0;
    SoundSettings settings;
    setSoundDefaults(settings);
    settings.showSetup = 0;
    settings.noSound = quiet ? 1 : 0;
    if (initSound(settings) == 0) {
        std::fprintf(stderr, "audio_sync: no sound output\n");
        return 1;
    }
    const std::vector<std::uint8_t> bytes = writeXm(testSong());
    MemoryStream stream(bytes);
    KitModule module;
    if (loadModule(module, stream) != 0 || uploadSamples(module) == 0) return 1;
    const auto start = std::chrono::steady_clock::now();
    if (playModule(module) == 0) return 1;
    std::vector<double> offsets;
    std::uint16_t last = 0;
    int rowsSeen = 0;
    while (rowsSeen < 40) {
        const std::uint16_t word = kitPositionWord();
        if (word != last) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    // The first rows include the stream's start-up; the steady state is what
    // the presentation sees after its intro.
    std::vector<double> steady(offsets.begin() + 5, offsets.end());
    std::sort(steady.begin(), steady.end());
    double mean = 0;
    for (double o : steady) mean += o;
    mean /= static_cast<double>(steady.size());
    std::printf("output %s: a row change shows up %.1f ms after its nominal start (median %.1f, range %.1f .. %.1f)\n",
                out.deviceName.c_str(), mean, steady[steady.size() / 2], steady.front(), steady.back());
    std::printf("first row change at %.1f ms after playModule (nominal 120)\n", offsets.front() + 120.0);
    return 0;
}
