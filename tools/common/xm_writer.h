// xm_writer.h - writes FastTracker 2 Extended Modules (XM 1.04) from a plain
// description: the order table, patterns of notes, and instruments with one
// 8- or 16-bit sample each. Used by the asset maker and by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XmCell {
    std::uint8_t note = 0;        // 1..96 (C-0 is 1), 97 key off, 0 none
    std::uint8_t instrument = 0;  // 1-based, 0 none
    std::uint8_t volume = 0;      // volume column byte (0x10..0x50 set volume), 0 none
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows * channels, row after row
};

// How a sample repeats once its loop is reached.
enum class XmLoop { Forward, PingPong };

struct XmSample {
    std::string name;
    std::vector<std::int16_t> data;  // written as 16-bit when sixteenBit, else as 8-bit (>> 8)
    bool sixteenBit = false;
    std::uint32_t loopStart = 0;   // in sample points
    std::uint32_t loopLength = 0;  // 0: no loop
    XmLoop loopKind = XmLoop::Forward;
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
};

// Where an envelope holds while the key is down and where it repeats, as
// indices of its points.
struct XmEnvelopeShape {
    bool sustain = false;
    std::uint8_t sustainPoint = 0;
    bool loop = false;
    std::uint8_t loopStart = 0;
    std::uint8_t loopEnd = 0;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    // Volume envelope points (tick, value 0..64); empty for none.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> volumeEnvelope;
    XmEnvelopeShape volumeShape;
    // Panning envelope points (tick, value 0..64, 32 the middle); empty for none.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> panningEnvelope;
    XmEnvelopeShape panningShape;
    std::uint16_t fadeout = 0;
    // Auto-vibrato: type (0 sine), sweep, depth, rate.
    std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmSong {
    std::string name = "song";
    std::uint16_t version = 0x0104;
    int channels = 4;
    int speed = 6;  // ticks per row
    int bpm = 125;
    int restart = 0;
    bool linearFrequencies = true;
    std::vector<std::uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// An empty pattern of `rows` rows for `channels` channels.
XmPattern makeXmPattern(int rows, int channels);
XmCell& xmCell(XmPattern& pattern, int channels, int row, int channel);

std::vector<std::uint8_t> writeXm(const XmSong& song);
