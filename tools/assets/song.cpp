#include "assets/song.h"

#include <string>

#include "assets/synth.h"

namespace {

constexpr int kChannels = 8;
enum Channel { kKickCh, kSnareCh, kHatCh, kBassCh, kLeadCh, kPadA, kPadB, kPadC };
enum Instrument { kKick = 1, kSnare, kHat, kBass, kLead, kPad, kBell };
constexpr std::uint8_t kKeyOff = 97;

// Effects used (XM effect numbers).
constexpr std::uint8_t kSetPanning = 0x08, kVolumeSlide = 0x0A, kSetGlobalVolume = 0x10,
                       kPanningSlide = 0x19;

// Where each channel sits, 0 left to 255 right: every note that brings its
// instrument resets the channel to the sample's panning, so each note sets
// its channel's place again (the bell's arpeggios wander on their own).
constexpr std::uint8_t kChannelPan[kChannels] = {0x80, 0x98, 0xB8, 0x80, 0x68, 0x38, 0xC8, 0x80};

// The whole song's level: about -16 LUFS, with room to spare below full
// scale at 100 % amplification.
constexpr std::uint8_t kGlobalVolume = 0x25;  // of 0x40

// XM note number: C-0 is 1.
std::uint8_t note(const char* name, int octave) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int i = 0; i < 12; ++i)
        if (std::string(name) == names[i]) return static_cast<std::uint8_t>(octave * 12 + i + 1);
    return 0;
}

std::uint8_t volume(int v) {
    return static_cast<std::uint8_t>(0x10 + v);
}

struct Chord {
    std::uint8_t bass;
    std::uint8_t voices[3];
};

// Am, F, C, G, and the intro's Am, F, G.
const Chord kAm{note("A", 2), {note("A", 3), note("C", 4), note("E", 4)}};
const Chord kF{note("F", 2), {note("F", 3), note("A", 3), note("C", 4)}};
const Chord kC{note("C", 3), {note("G", 3), note("C", 4), note("E", 4)}};
const Chord kG{note("G", 2), {note("G", 3), note("B", 3), note("D", 4)}};

struct Writer {
    XmPattern pattern;
    void put(int row, int channel, std::uint8_t n, int instrument, int vol = -1,
             std::uint8_t effect = 0, std::uint8_t param = 0) {
        XmCell& c = xmCell(pattern, kChannels, row, channel);
        c.note = n;
        c.instrument = static_cast<std::uint8_t>(instrument);
        c.volume = vol < 0 ? 0 : volume(vol);
        c.effect = effect;
        c.param = param;
        if (effect == 0 && instrument != 0) {
            c.effect = kSetPanning;
            c.param = kChannelPan[channel];
        }
    }
    void effect(int row, int channel, std::uint8_t effect, std::uint8_t param) {
        XmCell& c = xmCell(pattern, kChannels, row, channel);
        c.effect = effect;
        c.param = param;
    }
};

void pads(Writer& w, int row, const Chord& chord, int vol) {
    for (int v = 0; v < 3; ++v) w.put(row, kPadA + v, chord.voices[v], kPad, vol);
}

void drums(Writer& w, int bar, bool fill) {
    const int base = bar * 16;
    for (int beat = 0; beat < 4; ++beat) w.put(base + beat * 4, kKickCh, note("C", 4), kKick, 64);
    w.put(base + 4, kSnareCh, note("C", 4), kSnare, 52);
    w.put(base + 12, kSnareCh, note("C", 4), kSnare, 56);
    for (int r = 0; r < 16; r += 2)
        w.put(base + r, kHatCh, note("C", 5), kHat, r % 4 == 2 ? 40 : 22, kSetPanning,
              r % 4 == 2 ? 0xC8 : 0xA0);
    if (fill) {
        w.put(base + 14, kSnareCh, note("C", 4), kSnare, 40);
        w.put(base + 15, kSnareCh, note("C", 4), kSnare, 48);
    }
}

void bassLine(Writer& w, int bar, const Chord& chord) {
    const int base = bar * 16;
    const int steps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int i = 0; i < 8; ++i)
        w.put(base + i * 2, kBassCh, static_cast<std::uint8_t>(chord.bass + steps[i]), kBass,
              i % 2 == 0 ? 60 : 46);
}

struct MelodyNote {
    int row;
    const char* name;
    int octave;
};

void melody(Writer& w, int firstRow, const std::vector<MelodyNote>& notes, int vol) {
    for (const MelodyNote& m : notes)
        w.put(firstRow + m.row, kLeadCh, note(m.name, m.octave), kLead, vol);
}

// The theme over Am F C G, four bars.
const std::vector<MelodyNote> kTheme = {
    {0, "E", 5},  {4, "D", 5},  {6, "C", 5},  {8, "A", 4},  {12, "C", 5}, {14, "D", 5},
    {16, "E", 5}, {20, "F", 5}, {22, "E", 5}, {24, "C", 5}, {28, "A", 4}, {32, "G", 4},
    {34, "C", 5}, {36, "E", 5}, {40, "G", 5}, {44, "E", 5}, {46, "D", 5}, {48, "D", 5},
    {52, "B", 4}, {56, "G", 4}, {60, "A", 4},
};

// Its answer, a little higher.
const std::vector<MelodyNote> kAnswer = {
    {0, "A", 5},  {4, "G", 5},  {6, "E", 5},  {8, "C", 5},  {10, "E", 5}, {12, "G", 5},
    {16, "A", 5}, {20, "C", 6}, {24, "A", 5}, {26, "G", 5}, {28, "F", 5}, {32, "E", 5},
    {36, "G", 5}, {40, "C", 6}, {44, "B", 5}, {46, "G", 5}, {48, "D", 5}, {50, "E", 5},
    {52, "G", 5}, {56, "B", 5}, {60, "A", 5},
};

// The bell's arpeggio goes from side to side, one note left, one right.
void arpeggio(Writer& w, int bar, const Chord& chord, int vol) {
    const int base = bar * 16;
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int i = 0; i < 8; ++i)
        w.put(base + i * 2, kPadC, static_cast<std::uint8_t>(chord.voices[order[i]] + 12), kBell,
              vol, kSetPanning, i % 2 == 0 ? 0x40 : 0xC0);
}

XmPattern introPattern(bool second) {
    Writer w{makeXmPattern(48, kChannels)};
    if (!second) w.effect(0, kKickCh, kSetGlobalVolume, kGlobalVolume);
    const Chord chords[3] = {kAm, kF, kG};
    for (int bar = 0; bar < 3; ++bar) {
        for (int v = 0; v < 2; ++v)
            w.put(bar * 16, kPadA + v, chords[bar].voices[v], kPad, second ? 40 : 34);
        arpeggio(w, bar, chords[bar], second ? 34 : 26);
        if (second) {
            for (int r = 2; r < 16; r += 4)
                w.put(bar * 16 + r, kHatCh, note("C", 5), kHat, 18 + bar * 6);
            w.put(bar * 16, kBassCh, chords[bar].bass, kBass, 40);
        }
    }
    if (second) {  // a snare roll leads into the main part
        for (int r = 40; r < 48; ++r) w.put(r, kSnareCh, note("C", 4), kSnare, 14 + (r - 40) * 5);
        melody(w, 0, {{32, "E", 5}, {36, "D", 5}, {40, "B", 4}, {44, "D", 5}}, 34);
    }
    return w.pattern;
}

XmPattern mainPattern(const std::vector<MelodyNote>& tune, bool fill) {
    Writer w{makeXmPattern(64, kChannels)};
    const Chord chords[4] = {kAm, kF, kC, kG};
    for (int bar = 0; bar < 4; ++bar) {
        drums(w, bar, fill && bar == 3);
        bassLine(w, bar, chords[bar]);
        pads(w, bar * 16, chords[bar], 30);
    }
    melody(w, 0, tune, 48);
    return w.pattern;
}

XmPattern breakdownPattern() {
    Writer w{makeXmPattern(64, kChannels)};
    const Chord chords[4] = {kAm, kF, kC, kG};
    for (int bar = 0; bar < 4; ++bar) {
        w.put(bar * 16, kBassCh, chords[bar].bass, kBass, 52);
        w.put(bar * 16 + 10, kBassCh, static_cast<std::uint8_t>(chords[bar].bass + 12), kBass, 40);
        for (int v = 0; v < 2; ++v) w.put(bar * 16, kPadA + v, chords[bar].voices[v], kPad, 38);
        arpeggio(w, bar, chords[bar], 40);
        for (int r = 2; r < 16; r += 4) w.put(bar * 16 + r, kHatCh, note("C", 5), kHat, 24);
    }
    for (int r = 48; r < 64; r += 2) w.put(r, kKickCh, note("C", 4), kKick, 20 + (r - 48) * 2);
    melody(w, 0,
           {{0, "A", 4},
            {8, "C", 5},
            {16, "F", 5},
            {24, "E", 5},
            {32, "E", 5},
            {40, "G", 5},
            {48, "D", 5},
            {56, "B", 4}},
           40);
    // The lead drifts from side to side over each note: a panning slide
    // right on the first bar and left on the next (4 a tick, 20 a row).
    for (int r = 0; r < 64; ++r)
        if (r % 8 != 0) w.effect(r, kLeadCh, kPanningSlide, (r / 8) % 2 == 0 ? 0x40 : 0x04);
    return w.pattern;
}

// The last order: one final hit on Am, then everything dies away over the
// closing pictures (the scene ends on row 1, the still and the fade take
// about 36 rows more).
XmPattern outroPattern() {
    Writer w{makeXmPattern(64, kChannels)};
    w.put(0, kKickCh, note("C", 4), kKick, 64);
    w.put(0, kSnareCh, note("C", 4), kSnare, 44);
    w.put(0, kBassCh, kAm.bass, kBass, 60);
    pads(w, 0, kAm, 44);
    melody(w, 0, {{0, "A", 4}, {6, "E", 5}, {12, "A", 5}}, 40);
    // The bell's last arpeggio falls away, echoing from side to side.
    const std::uint8_t echo[6] = {note("E", 6), note("C", 6), note("A", 5),
                                  note("E", 5), note("C", 5), note("A", 4)};
    for (int i = 0; i < 6; ++i)
        w.put(4 + i * 4, kPadC, echo[i], kBell, 36 - i * 5, kSetPanning, i % 2 == 0 ? 0x30 : 0xD0);
    // Volume slides (A0x: down by x each tick after the row's first), timed
    // so that the last sounds die as the fade ends, near row 36.
    for (int r = 2; r < 34; r += 2) w.effect(r, kBassCh, kVolumeSlide, 0x01);
    for (int r = 2; r < 36; r += 4)
        for (int v = 0; v < 2; ++v) w.effect(r, kPadA + v, kVolumeSlide, 0x01);
    for (int r = 14; r < 36; r += 2) w.effect(r, kLeadCh, kVolumeSlide, 0x01);
    for (int ch : {kBassCh, kLeadCh, kPadA, kPadB, kPadC}) w.put(36, ch, kKeyOff, 0);
    return w.pattern;
}

XmInstrument instrument(const char* name, std::vector<std::int16_t> data, bool loop,
                        std::uint8_t vol, std::uint8_t pan,
                        std::vector<std::pair<std::uint16_t, std::uint16_t>> envelope = {}) {
    XmInstrument inst;
    inst.name = name;
    inst.sample.name = name;
    inst.sample.data = std::move(data);
    inst.sample.sixteenBit = true;
    inst.sample.volume = vol;
    inst.sample.relativeNote = 24;
    inst.sample.panning = pan;
    if (loop) {
        inst.sample.loopStart = 0;
        inst.sample.loopLength = static_cast<std::uint32_t>(inst.sample.data.size());
    }
    inst.volumeEnvelope = std::move(envelope);
    return inst;
}

}  // namespace

XmSong composeSong() {
    XmSong song;
    song.name = "rirare";
    song.channels = kChannels;
    song.speed = 6;
    song.bpm = 125;
    song.restart = 2;
    song.patterns = {introPattern(false),
                     introPattern(true),
                     mainPattern(kTheme, false),
                     mainPattern(kAnswer, true),
                     breakdownPattern(),
                     mainPattern(kTheme, true),
                     outroPattern()};
    song.orders = {0, 1, 2, 3, 4, 5, 3, 6};
    song.instruments.push_back(instrument("kick", synthKick(), false, 64, kChannelPan[kKickCh]));
    song.instruments.push_back(instrument("snare", synthSnare(), false, 50, kChannelPan[kSnareCh]));
    song.instruments.push_back(instrument("hat", synthHat(), false, 40, kChannelPan[kHatCh]));
    song.instruments.push_back(instrument("bass", cycleBass(), true, 46, kChannelPan[kBassCh],
                                          {{0, 64}, {8, 40}, {40, 24}}));
    song.instruments.push_back(instrument("lead", cycleLead(), true, 40, kChannelPan[kLeadCh],
                                          {{0, 64}, {6, 44}, {60, 28}, {120, 0}}));
    XmInstrument pad = instrument("pad", cyclePad(), true, 32, 0x80, {{0, 0}, {14, 64}, {200, 50}});
    pad.vibratoDepth = 3;
    pad.vibratoRate = 6;
    song.instruments.push_back(pad);
    song.instruments.push_back(
        instrument("bell", cycleBell(), true, 34, 0x80, {{0, 64}, {4, 30}, {24, 0}}));
    return song;
}
