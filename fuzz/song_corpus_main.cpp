// fuzz_song_corpus: writes the seed corpus of the song_capture target, songs
// made with our XM writer that between them reach every effect, every kind
// of volume column entry, both envelopes with their sustain and loop, each
// sample loop kind, both frequency tables, pattern loops, breaks and jumps,
// each behind a different set of sound settings (song_capture_entry.cpp
// says how the settings bytes are laid out).
//
//     fuzz_song_corpus fuzz/corpus/song_capture
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/xm_writer.h"

namespace {

constexpr int kChannels = 4;

// A short looped wave: a square for 8-bit, a sine for 16-bit samples.
XmInstrument waveInstrument(const char* name, bool sixteenBit, XmLoop loop, bool looped) {
    XmInstrument inst;
    inst.name = name;
    inst.sample.name = name;
    inst.sample.sixteenBit = sixteenBit;
    for (int i = 0; i < 256; ++i) {
        const double sine = std::sin(6.283185307179586 * i / 64.0);
        inst.sample.data.push_back(static_cast<std::int16_t>(
            sixteenBit ? 24000.0 * sine : ((i / 32) % 2 == 0 ? 20000 : -20000)));
    }
    if (looped) {
        inst.sample.loopStart = 64;
        inst.sample.loopLength = 128;
        inst.sample.loopKind = loop;
    }
    return inst;
}

// Every instrument kind the player handles: no loop, forward and ping-pong
// loops in 8 and 16 bits, envelopes with sustain and loop, fadeout, the
// four auto-vibrato waveforms, finetune, relative note and panning.
std::vector<XmInstrument> instruments() {
    std::vector<XmInstrument> made;
    made.push_back(waveInstrument("one shot", false, XmLoop::Forward, false));
    made.push_back(waveInstrument("forward 8", false, XmLoop::Forward, true));
    made.push_back(waveInstrument("pingpong 16", true, XmLoop::PingPong, true));
    XmInstrument enveloped = waveInstrument("envelopes", true, XmLoop::Forward, true);
    enveloped.volumeEnvelope = {{0, 64}, {4, 20}, {8, 48}, {12, 32}, {40, 0}};
    enveloped.volumeShape = {true, 2, true, 1, 3};
    enveloped.panningEnvelope = {{0, 0}, {6, 64}, {12, 32}, {30, 10}};
    enveloped.panningShape = {true, 1, true, 0, 2};
    enveloped.fadeout = 2000;
    enveloped.vibratoType = 1;
    enveloped.vibratoSweep = 8;
    enveloped.vibratoDepth = 10;
    enveloped.vibratoRate = 20;
    made.push_back(enveloped);
    XmInstrument looseEnvelope = waveInstrument("loose envelope", false, XmLoop::PingPong, true);
    looseEnvelope.volumeEnvelope = {{0, 10}, {3, 64}, {9, 0}};  // neither sustain nor loop
    looseEnvelope.panningEnvelope = {{0, 64}, {5, 0}};
    looseEnvelope.fadeout = 65535;
    looseEnvelope.vibratoType = 2;
    looseEnvelope.vibratoDepth = 15;
    looseEnvelope.vibratoRate = 63;
    looseEnvelope.sample.finetune = -64;
    looseEnvelope.sample.relativeNote = 12;
    looseEnvelope.sample.panning = 0;
    made.push_back(looseEnvelope);
    XmInstrument vibrato = waveInstrument("vibrato", true, XmLoop::Forward, true);
    vibrato.vibratoType = 3;
    vibrato.vibratoSweep = 0;
    vibrato.vibratoDepth = 4;
    vibrato.vibratoRate = 8;
    vibrato.sample.finetune = 127;
    vibrato.sample.relativeNote = -24;
    vibrato.sample.panning = 255;
    vibrato.sample.volume = 40;
    made.push_back(vibrato);
    return made;
}

struct Entry {
    std::uint8_t effect;
    std::uint8_t param;
};

// Rows of entries on channel 0 (each with a fresh note), the others holding
// notes of other instruments under the same entries with other parameters.
XmPattern patternOf(const std::vector<Entry>& entries, std::uint8_t volume = 0) {
    XmPattern p = makeXmPattern(static_cast<int>(entries.size()), kChannels);
    for (std::size_t r = 0; r < entries.size(); ++r) {
        const int row = static_cast<int>(r);
        for (int ch = 0; ch < kChannels; ++ch) {
            XmCell& c = xmCell(p, kChannels, row, ch);
            if (ch == 0 || r % 4 == static_cast<std::size_t>(ch)) {
                c.note = static_cast<std::uint8_t>(37 + (row * 5 + ch * 7) % 48);
                c.instrument = static_cast<std::uint8_t>(1 + (row + ch) % 6);
            }
            c.effect = entries[r].effect;
            c.param = static_cast<std::uint8_t>(ch == 0 ? entries[r].param
                                                        : entries[r].param ^ (0x11 * ch));
            if (volume != 0) c.volume = volume;
        }
    }
    return p;
}

// A song of every instrument kind at `speed` ticks a row and `bpm`: fast,
// so that three seconds play many rows.
XmSong songOfEveryInstrument(const char* name, int speed, int bpm) {
    XmSong song;
    song.name = name;
    song.channels = kChannels;
    song.speed = speed;
    song.bpm = bpm;
    song.instruments = instruments();
    return song;
}

// Every effect 0..F, G, H, K, L, P, R, T, X, and every E subcommand, with
// the parameters that matter (0: the last one again).
XmSong effectsSong() {
    XmSong song = songOfEveryInstrument("every effect", 2, 255);
    const std::vector<Entry> plain = {
        {0x0, 0x37},  {0x0, 0x00},  {0x1, 0x20},  {0x1, 0x00},  {0x2, 0x30},  {0x2, 0x00},
        {0x3, 0x10},  {0x3, 0x00},  {0x4, 0x48},  {0x4, 0x00},  {0x5, 0x0F},  {0x5, 0xF0},
        {0x6, 0x20},  {0x6, 0x02},  {0x7, 0x6A},  {0x7, 0x00},  {0x8, 0x00},  {0x8, 0xFF},
        {0x9, 0x01},  {0x9, 0xFF},  {0xA, 0x0F},  {0xA, 0x40},  {0xA, 0x00},  {0xC, 0x00},
        {0xC, 0x40},  {0xC, 0xFF},  {0x10, 0x20}, {0x11, 0x0F}, {0x11, 0x40}, {0x10, 0x40},
        {0x14, 0x02}, {0x15, 0x05}, {0x19, 0x0F}, {0x19, 0xF0}, {0x1B, 0x13}, {0x1B, 0xF8},
        {0x1D, 0x21}, {0x1D, 0x00}, {0x21, 0x13}, {0x21, 0x24}, {0x21, 0x00}, {0xF, 0x01},
    };
    const std::vector<Entry> extended = {
        {0xE, 0x13}, {0xE, 0x24}, {0xE, 0x31}, {0xE, 0x41}, {0xE, 0x42}, {0xE, 0x43}, {0xE, 0x44},
        {0xE, 0x58}, {0xE, 0x5F}, {0xE, 0x60}, {0xE, 0x71}, {0xE, 0x62}, {0xE, 0x72}, {0xE, 0x80},
        {0xE, 0x93}, {0xE, 0xA4}, {0xE, 0xB4}, {0xE, 0xC1}, {0xE, 0xC0}, {0xE, 0xD1}, {0xE, 0xDF},
        {0xE, 0xE2}, {0xE, 0x90}, {0xF, 0x03}, {0xF, 0xC8}, {0xF, 0x20}, {0xD, 0x04},
    };
    const std::vector<Entry> jumps = {{0x0, 0x00}, {0xF, 0x00}, {0xF, 0x02}, {0xB, 0x00}};
    song.patterns = {patternOf(plain), patternOf(extended), patternOf(jumps)};
    song.orders = {0, 1, 2};
    return song;
}

// Every kind of volume column entry, each under a note and on a held one.
XmSong columnsSong() {
    XmSong song = songOfEveryInstrument("every column", 3, 200);
    XmPattern p = makeXmPattern(64, kChannels);
    const std::uint8_t volumes[] = {0x10, 0x30, 0x50, 0x51, 0x5F, 0x63, 0x6F, 0x74,
                                    0x7F, 0x82, 0x8F, 0x93, 0x9F, 0xA4, 0xAF, 0xB5,
                                    0xBF, 0xB0, 0xC0, 0xC8, 0xCF, 0xD2, 0xDF, 0xE3,
                                    0xEF, 0xF4, 0xFF, 0xF0, 0xA0, 0x20, 0x40, 0x11};
    for (int row = 0; row < 64; ++row)
        for (int ch = 0; ch < kChannels; ++ch) {
            XmCell& c = xmCell(p, kChannels, row, ch);
            const bool newNote = row % 2 == 0 || ch == 0;
            if (newNote) {
                c.note = static_cast<std::uint8_t>(row % 16 == 15 ? 97 : 25 + (row * 3 + ch) % 60);
                c.instrument = static_cast<std::uint8_t>(1 + (row / 2 + ch) % 6);
            }
            c.volume = volumes[static_cast<std::size_t>(row + ch * 8) % sizeof volumes];
        }
    // Key off (the note and effect K) where the envelopes' sustain holds.
    xmCell(p, kChannels, 40, 1) = XmCell{97, 0, 0, 0, 0};
    xmCell(p, kChannels, 41, 2) = XmCell{0, 0, 0, 0x14, 0x00};
    song.patterns = {p};
    song.orders = {0, 0};
    return song;
}

// The Amiga frequency table, a restart position, pattern loops and delays,
// breaks into later rows and jumps back, the speed and tempo changing.
XmSong amigaLoopsSong() {
    XmSong song = songOfEveryInstrument("amiga loops", 2, 255);
    song.linearFrequencies = false;
    song.restart = 1;
    const std::vector<Entry> looped = {
        {0xE, 0x60}, {0x1, 0x40}, {0x2, 0x40}, {0x3, 0x08}, {0xE, 0x62}, {0x4, 0x8F},
        {0xE, 0x61}, {0x0, 0x47}, {0xE, 0xE1}, {0xE, 0x63}, {0xF, 0x01}, {0xD, 0x02},
    };
    const std::vector<Entry> later = {
        {0x21, 0x1F}, {0x21, 0x2F}, {0xE, 0x1F},  {0xE, 0x2F}, {0x5, 0x08}, {0x6, 0x80},
        {0x9, 0x08},  {0x10, 0x10}, {0x11, 0x01}, {0xF, 0x04}, {0xF, 0x40}, {0xB, 0x00},
    };
    song.patterns = {patternOf(looped, 0x38), patternOf(later)};
    song.orders = {0, 1, 0, 1};
    return song;
}

struct Seed {
    const char* name;
    XmSong song;
    std::int16_t rateHz;
    std::uint8_t sixteenBit, stereo;
    std::int8_t interpolation;
    std::int16_t amplifyPercent;
    std::int8_t panning, reverb, chorus;
    std::uint8_t surround, restartAfterStep;
    std::uint8_t stepsMs[8];
};

std::vector<std::uint8_t> seedBytes(const Seed& s) {
    std::vector<std::uint8_t> b;
    const auto word = [&b](std::int16_t v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    word(s.rateHz);
    b.push_back(s.sixteenBit);
    b.push_back(s.stereo);
    b.push_back(static_cast<std::uint8_t>(s.interpolation));
    word(s.amplifyPercent);
    for (std::int8_t v : {s.panning, s.reverb, s.chorus}) b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(s.surround);
    b.push_back(s.restartAfterStep);
    b.insert(b.end(), s.stepsMs, s.stepsMs + 8);
    const std::vector<std::uint8_t> xm = writeXm(s.song);
    b.insert(b.end(), xm.begin(), xm.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_song_corpus FOLDER\n");
        return 2;
    }
    const Seed seeds[] = {
        {"effects-22050-16-stereo-linear-restart",
         effectsSong(),
         22050,
         1,
         1,
         1,
         100,
         100,
         0,
         0,
         0,
         5,
         {13, 16, 20, 9, 30, 1, 0, 255}},
        {"effects-11025-8-mono-effects-full",
         effectsSong(),
         11025,
         0,
         0,
         0,
         800,
         -100,
         100,
         100,
         1,
         255,
         {99, 3, 41, 14, 14, 70, 2, 8}},
        {"columns-22050-16-stereo-spline-surround",
         columnsSong(),
         22050,
         1,
         1,
         2,
         300,
         50,
         -100,
         50,
         1,
         12,
         {27, 27, 27, 27, 27, 27, 27, 27}},
        {"columns-32000-8-stereo-silent-restart-first",
         columnsSong(),
         32000,
         0,
         1,
         1,
         0,
         0,
         0,
         0,
         0,
         0,
         {200, 10, 120, 5, 60, 250, 0, 33}},
        {"amiga-32000-16-mono-spline-reverb",
         amigaLoopsSong(),
         32000,
         1,
         0,
         2,
         150,
         25,
         50,
         -100,
         0,
         20,
         {16, 16, 15, 16, 16, 15, 16, 16}},
        {"amiga-out-of-range-settings",
         amigaLoopsSong(),
         -1,
         3,
         5,
         7,
         -5,
         127,
         -128,
         127,
         0xFF,
         3,
         {0, 255, 0, 255, 1, 128, 64, 32}},
    };
    for (const Seed& s : seeds) {
        const std::string path = std::string(argv[1]) + "/" + s.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::vector<std::uint8_t> bytes = seedBytes(s);
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "fuzz_song_corpus: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
