// xm_songs.h - small modules for the sound tests, built in code.
#pragma once

#include <cmath>

#include "common/xm_writer.h"

// A looped square wave of `points` points (half high, half low), loud
// enough that silence cannot pass for sound.
inline XmInstrument squareInstrument(int points = 64, std::int16_t amplitude = 20000) {
    XmInstrument inst;
    inst.name = "square";
    inst.sample.name = "square";
    for (int i = 0; i < points; ++i)
        inst.sample.data.push_back(
            static_cast<std::int16_t>(i < points / 2 ? amplitude : -amplitude));
    inst.sample.loopStart = 0;
    inst.sample.loopLength = static_cast<std::uint32_t>(points);
    return inst;
}

// `patternCount` patterns of `rows` rows on 4 channels, a note on every row
// of channel 0, played in `orders`; speed 6, 125 BPM: a row lasts 0.12 s,
// a tick 882 frames at 44100 Hz.
inline XmSong simpleSong(int patternCount, int rows, std::vector<std::uint8_t> orders) {
    XmSong song;
    song.orders = std::move(orders);
    for (int p = 0; p < patternCount; ++p) {
        XmPattern pattern = makeXmPattern(rows, song.channels);
        for (int r = 0; r < rows; ++r) {
            XmCell& c = xmCell(pattern, song.channels, r, 0);
            c.note = static_cast<std::uint8_t>(49 + (r % 12));
            c.instrument = 1;
        }
        song.patterns.push_back(pattern);
    }
    song.instruments.push_back(squareInstrument());
    return song;
}
