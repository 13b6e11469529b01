// Songs of one corner case each, written by our XM writer, played by the kit
// and by openmpt123 (libopenmpt, which plays XM as FastTracker 2 does; a test
// oracle here, never our player), compared tick by tick: whether each tick
// sounds, its pitch (zero crossings) and its level must agree. Each case is
// one where the kit's libxmp played otherwise until our patches
// (third_party/libxmp/patches/0007 to 0009), or one of FastTracker 2's
// behaviours that patch 0007 turned on with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure/loudness.h"
#include "music/music.h"
#include "soundkit/capture.h"
#include "test_support.h"
#include "xm_songs.h"

namespace {

constexpr int kRateHz = 44100;

// A square wave of 16 points: C-4 (note 49) at 523 Hz, about 21 zero
// crossings in a tick of 125 BPM, so that a semitone shows.
XmInstrument shortSquare() {
    return squareInstrument(16, 16000);
}

// The same square once through, `points` long: 256 points sound for about
// 1.5 ticks, 64 for less than one, so that each start of the note shows.
XmInstrument pluck(std::size_t points) {
    XmInstrument inst = shortSquare();
    inst.name = inst.sample.name = "pluck";
    for (std::size_t i = 16; i < points; ++i) inst.sample.data.push_back(inst.sample.data[i % 16]);
    inst.sample.loopLength = 0;
    return inst;
}

// Two channels; instrument 1 the square, 2 and 3 the long and short plucks.
XmSong emptySong(int patternCount, int rows, std::vector<std::uint8_t> orders) {
    XmSong song;
    song.channels = 2;
    song.orders = std::move(orders);
    for (int p = 0; p < patternCount; ++p) song.patterns.push_back(makeXmPattern(rows, 2));
    song.instruments = {shortSquare(), pluck(256), pluck(64)};
    return song;
}

void put(XmSong& song, int pattern, int row, int channel, XmCell cell) {
    xmCell(song.patterns[static_cast<std::size_t>(pattern)], song.channels, row, channel) = cell;
}

// One value a tick: mono (left + right), then each tick's zero crossings and RMS.
struct TickFigures {
    std::vector<int> crossings;
    std::vector<double> rms;
};

TickFigures tickFigures(const std::vector<double>& mono, std::size_t tickFrames) {
    TickFigures f;
    for (std::size_t at = 0; at + tickFrames <= mono.size(); at += tickFrames) {
        int crossings = 0;
        double sum = 0;
        for (std::size_t i = at; i < at + tickFrames; ++i) {
            sum += mono[i] * mono[i];
            if (i > at && (mono[i - 1] < 0) != (mono[i] < 0)) ++crossings;
        }
        f.crossings.push_back(crossings);
        f.rms.push_back(std::sqrt(sum / static_cast<double>(tickFrames)));
    }
    return f;
}

class TrackerOracle : public TempFolderTest {
   protected:
    std::vector<double> ours(const XmSong& song, double seconds) {
        writeFile(path("song.xm"), writeXm(song));
        std::vector<std::uint8_t> bytes;
        MusicStart start;
        setSoundDefaults(start.sound.settings);
        start.sound.captureSink = [&bytes](const std::uint8_t* b, std::size_t n) {
            bytes.insert(bytes.end(), b, b + n);
        };
        start.songPath = path("song.xm");
        SetupPageChoice page;
        Music music;
        testing::internal::CaptureStdout();
        startMusic(music, start, page);
        testing::internal::GetCapturedStdout();
        kitCaptureAdvance(static_cast<std::uint64_t>(seconds * kRateHz), kRateHz);
        stopMusic(music);
        std::vector<double> mono;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            mono.push_back(
                static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) +
                static_cast<double>(static_cast<std::int16_t>(bytes[i + 2] | bytes[i + 3] << 8)));
        return mono;
    }
    std::vector<double> oracle(const XmSong& song) {
        writeFile(path("song.xm"), writeXm(song));
        const ToolResult r = runTool(
            "openmpt123 --batch --render --force --no-float --samplerate 44100 --ramping 0 "
            "--filter 1 --dither 0 song.xm",
            folder);
        EXPECT_EQ(0, r.status) << r.err;
        StereoSamples s;
        std::string error;
        EXPECT_TRUE(readWav(path("song.xm.wav"), s, error)) << error;
        std::vector<double> mono;
        for (std::size_t i = 0; i < s.left.size(); ++i)
            mono.push_back(static_cast<double>(s.left[i]) + s.right[i]);
        return mono;
    }
};

struct Case {
    std::string name;
    XmSong song;
    int rowsPlayed;  // as FastTracker 2 plays the song once through
};

std::vector<Case> cornerCases() {
    std::vector<Case> cases;
    {
        // E60 at row 4, E62 at row 7: rows 4 to 7 three times. The next
        // pattern, a semitone higher each row, shows where it starts: at the
        // loop's row 4, as in FastTracker 2.
        XmSong song = emptySong(2, 16, {0, 1});
        for (int r = 0; r < 16; ++r) put(song, 0, r, 0, XmCell{49, 1, 0, 0, 0});
        put(song, 0, 4, 1, XmCell{0, 0, 0, 0x0E, 0x60});
        put(song, 0, 7, 1, XmCell{0, 0, 0, 0x0E, 0x62});
        for (int r = 0; r < 16; ++r)
            put(song, 1, r, 0, XmCell{static_cast<std::uint8_t>(37 + r), 1, 0, 0, 0});
        cases.push_back({"pattern loop", song, 24 + 12});
    }
    {
        // Arpeggio 037 at speed 18: counted from the row's last tick back,
        // and past the 16 ticks of FastTracker 2's table.
        XmSong song = emptySong(1, 8, {0});
        song.speed = 18;
        for (int r = 0; r < 8; ++r) put(song, 0, r, 0, XmCell{49, 1, 0, 0x00, 0x37});
        cases.push_back({"arpeggio at speed 18", song, 8});
    }
    {
        // Note delays ED3 on rows the pattern delays EE2 and EE1 repeat.
        XmSong song = emptySong(1, 8, {0});
        for (int r = 0; r < 8; r += 2) put(song, 0, r, 0, XmCell{97, 0, 0, 0, 0});
        put(song, 0, 1, 0, XmCell{49, 2, 0, 0x0E, 0xD3});
        put(song, 0, 1, 1, XmCell{0, 0, 0, 0x0E, 0xE2});
        put(song, 0, 5, 0, XmCell{61, 2, 0, 0x0E, 0xD3});
        put(song, 0, 5, 1, XmCell{0, 0, 0, 0x0E, 0xE1});
        cases.push_back({"note delay in a pattern delay", song, 8 + 2 + 1});
    }
    {
        // Multi retrig R13 (every 3 ticks, volume -1) from a note and on
        // the rows after it, then R83 from another note.
        XmSong song = emptySong(1, 8, {0});
        put(song, 0, 0, 0, XmCell{49, 2, 0, 0x1B, 0x13});
        for (int r = 1; r < 4; ++r) put(song, 0, r, 0, XmCell{0, 0, 0, 0x1B, 0x13});
        put(song, 0, 4, 0, XmCell{61, 2, 0, 0x1B, 0x83});
        for (int r = 5; r < 8; ++r) put(song, 0, r, 0, XmCell{0, 0, 0, 0x1B, 0x83});
        cases.push_back({"multi retrig", song, 8});
    }
    // Multi retrig every y ticks, with a sound shorter than a tick so that
    // each start shows: from a note; begun two rows after a note; over
    // notes on rows 0, 1 and 3.
    for (const std::uint8_t y : std::vector<std::uint8_t>{1, 2, 4, 6}) {
        XmSong song = emptySong(1, 4, {0});
        put(song, 0, 0, 0, XmCell{49, 3, 0, 0x1B, y});
        for (int r = 1; r < 4; ++r) put(song, 0, r, 0, XmCell{0, 0, 0, 0x1B, y});
        cases.push_back({"multi retrig R0" + std::to_string(y), song, 4});
    }
    {
        XmSong song = emptySong(1, 6, {0});
        put(song, 0, 0, 0, XmCell{49, 3, 0, 0, 0});
        for (int r = 2; r < 6; ++r) put(song, 0, r, 0, XmCell{0, 0, 0, 0x1B, 0x03});
        cases.push_back({"multi retrig begun without a note", song, 6});
    }
    {
        XmSong song = emptySong(1, 6, {0});
        for (int r : {0, 1, 3}) put(song, 0, r, 0, XmCell{49, 3, 0, 0x1B, 0x04});
        put(song, 0, 2, 0, XmCell{0, 0, 0, 0x1B, 0x04});
        cases.push_back({"multi retrig over notes", song, 6});
    }
    {
        // Sample offsets 9xx past the sample's end, for a sample without a
        // loop (the long pluck, 256 points) and a looped one (the square):
        // FastTracker 2 stops the channel. Between them, notes without an
        // offset, so that each stop shows as silence after sound.
        XmSong song = emptySong(1, 8, {0});
        put(song, 0, 0, 0, XmCell{49, 1, 0, 0, 0});
        put(song, 0, 1, 0, XmCell{49, 2, 0, 0x09, 0x02});
        put(song, 0, 2, 0, XmCell{49, 1, 0, 0, 0});
        put(song, 0, 3, 0, XmCell{49, 1, 0, 0x09, 0x01});
        put(song, 0, 4, 0, XmCell{49, 1, 0, 0, 0});
        put(song, 0, 5, 0, XmCell{49, 1, 0, 0x09, 0x10});
        cases.push_back({"sample offset past the end", song, 8});
    }
    return cases;
}

// Where the two players' ticks first differ: one silent and the other not,
// a pitch more than about a semitone apart, or a level (against the song's
// loudest tick) more than a quarter apart. Empty when they agree.
std::string firstDifference(const TickFigures& a, const TickFigures& b, std::size_t ticks) {
    const double loudestA = *std::max_element(a.rms.begin(), a.rms.end());
    const double loudestB = *std::max_element(b.rms.begin(), b.rms.end());
    for (std::size_t t = 0; t < ticks; ++t) {
        const double levelA = a.rms[t] / loudestA, levelB = b.rms[t] / loudestB;
        const bool silentA = levelA < 0.3, silentB = levelB < 0.3;
        std::string what;
        if (silentA != silentB)
            what = silentA ? "silent here, sounding in openmpt123"
                           : "sounding here, silent in openmpt123";
        else if (!silentA && std::abs(a.crossings[t] - b.crossings[t]) > 2 + b.crossings[t] / 10)
            what = std::to_string(a.crossings[t]) + " zero crossings here, " +
                   std::to_string(b.crossings[t]) + " in openmpt123";
        else if (!silentA && std::fabs(levelA - levelB) > 0.25)
            what = "level " + std::to_string(levelA) + " here, " + std::to_string(levelB) +
                   " in openmpt123";
        if (!what.empty()) return "tick " + std::to_string(t) + ": " + what;
    }
    return "";
}

TEST_F(TrackerOracle, CornerCasesPlayAsOpenMptPlaysThem) {
    if (runTool("command -v openmpt123", folder).status != 0)
        GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123)";
    for (const Case& c : cornerCases()) {
        SCOPED_TRACE(c.name);
        const std::size_t tickFrames = static_cast<std::size_t>(kRateHz * 5 / 2 / c.song.bpm);
        const std::size_t ticks = static_cast<std::size_t>(c.rowsPlayed * c.song.speed);
        const std::vector<double> theirs = oracle(c.song);
        ASSERT_GE(theirs.size(), ticks * tickFrames) << "openmpt123 played it shorter";
        const double seconds = static_cast<double>(ticks * tickFrames) / kRateHz;
        const TickFigures a = tickFigures(ours(c.song, seconds), tickFrames);
        const TickFigures b = tickFigures(theirs, tickFrames);
        ASSERT_GE(a.rms.size(), ticks);
        EXPECT_EQ("", firstDifference(a, b, ticks));
    }
}

}  // namespace
