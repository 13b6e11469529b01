#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "build_paths.h"
#include "env_var.h"
#include "music/music.h"
#include "soundkit/capture.h"
#include "soundkit/kit.h"
#include "soundkit/kit_active.h"
#include "soundkit/kit_output.h"
#include "test_support.h"
#include "xm_songs.h"

namespace {

constexpr std::uint64_t kTickFrames = 882;  // 44100 Hz, 125 BPM
constexpr std::uint64_t kRowFrames = 6 * kTickFrames;

// 65535 instruments of 65535 empty samples at one spot: a header walk that
// trusts the counts stalls on it.
const std::string kStallFile = std::string(buildPaths::fixturesDir) + "/header-walk-stall.xm";

std::vector<std::uint8_t> fileBytes(const char* path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// Plays modules through the capture output, which renders on demand, and
// asks for the position at chosen frame counts.
class CapturedSong : public TempFolderTest {
   protected:
    void TearDown() override {
        stopMusic(music_);
        TempFolderTest::TearDown();
    }
    // Starts `song` through music control; returns what it printed.
    std::string start(const XmSong& song) {
        writeFile(path("song.xm"), writeXm(song));
        return startFile(path("song.xm"));
    }
    std::string startFile(const std::string& file) {
        MusicStart start;
        setSoundDefaults(start.sound.settings);
        start.sound.captureSink = [this](const std::uint8_t* b, std::size_t n) {
            audio_.insert(audio_.end(), b, b + n);
        };
        start.songPath = file;
        SetupPageChoice page;
        testing::internal::CaptureStdout();
        startMusic(music_, start, page);
        return testing::internal::GetCapturedStdout();
    }
    std::uint16_t positionAt(std::uint64_t frame) {
        kitCaptureAdvance(frame, 44100);
        return followSong(music_);
    }
    Music music_;
    std::vector<std::uint8_t> audio_;
};

TEST_F(CapturedSong, PositionFollowsSpeedAndTempo) {
    ASSERT_EQ("", start(simpleSong(2, 4, {0, 1})));
    EXPECT_EQ(0x0000, followSong(music_)) << "before anything is heard";
    EXPECT_EQ(0x0000, positionAt(1));
    EXPECT_EQ(0x0000, positionAt(kRowFrames - 1)) << "the whole first row";
    EXPECT_EQ(0x0001, positionAt(kRowFrames));
    EXPECT_EQ(0x0003, positionAt(4 * kRowFrames - 1));
    EXPECT_EQ(0x0100, positionAt(4 * kRowFrames)) << "the next order, row 0";
    EXPECT_EQ(0x0102, positionAt(6 * kRowFrames + 5));
}

TEST_F(CapturedSong, SpeedEffectChangesTheRowLength) {
    XmSong song = simpleSong(1, 8, {0});
    xmCell(song.patterns[0], song.channels, 0, 1) = XmCell{0, 0, 0, 0x0F, 3};  // F03: 3 ticks a row
    ASSERT_EQ("", start(song));
    EXPECT_EQ(0x0000, positionAt(3 * kTickFrames - 1));
    EXPECT_EQ(0x0001, positionAt(3 * kTickFrames));
    EXPECT_EQ(0x0002, positionAt(6 * kTickFrames));
}

TEST_F(CapturedSong, PatternBreakAndPositionJumpMoveAsTheFormatSays) {
    XmSong song = simpleSong(3, 16, {0, 1, 2});
    xmCell(song.patterns[0], song.channels, 1, 1) =
        XmCell{0, 0, 0, 0x0D, 0x10};  // D10: next order, row 10
    xmCell(song.patterns[1], song.channels, 11, 1) =
        XmCell{0, 0, 0, 0x0B, 0x00};  // B00: jump to order 0
    ASSERT_EQ("", start(song));
    EXPECT_EQ(0x0001, positionAt(kRowFrames));
    EXPECT_EQ(0x010A, positionAt(2 * kRowFrames)) << "order 1, row 10 (the break's row is decimal)";
    EXPECT_EQ(0x010B, positionAt(3 * kRowFrames));
    EXPECT_EQ(0x0000, positionAt(4 * kRowFrames)) << "the jump goes back to order 0";
}

// As in FastTracker 2: after a pattern loop (E60 at row 4, E61 at row 7,
// rows 4 to 7 twice) the next pattern starts at the loop's row, not at 0.
TEST_F(CapturedSong, APatternLoopStartsTheNextPatternAtTheLoopsRow) {
    XmSong song = simpleSong(2, 8, {0, 1});
    xmCell(song.patterns[0], song.channels, 4, 1) = XmCell{0, 0, 0, 0x0E, 0x60};
    xmCell(song.patterns[0], song.channels, 7, 1) = XmCell{0, 0, 0, 0x0E, 0x61};
    ASSERT_EQ("", start(song));
    EXPECT_EQ(0x0007, positionAt(7 * kRowFrames));
    EXPECT_EQ(0x0004, positionAt(8 * kRowFrames)) << "back to the loop's start";
    EXPECT_EQ(0x0007, positionAt(11 * kRowFrames));
    EXPECT_EQ(0x0104, positionAt(12 * kRowFrames)) << "the next order at the loop's row";
    EXPECT_EQ(0x0107, positionAt(15 * kRowFrames));
}

TEST_F(CapturedSong, PastTheLastOrderTheSongGoesOnAtItsRestart) {
    XmSong song = simpleSong(3, 2, {0, 1, 2});
    song.restart = 1;
    ASSERT_EQ("", start(song));
    EXPECT_EQ(0x0201, positionAt(5 * kRowFrames));
    EXPECT_EQ(0x0100, positionAt(6 * kRowFrames)) << "back at the restart position";
}

// A song can end a phase until it goes back to an earlier order or comes
// past its end (the player loops after the last order, or stops).
TEST_F(CapturedSong, ASongCanEndPhasesUntilItGoesBackOrComesPastItsEnd) {
    const struct {
        const char* what;
        XmSong song;
        std::uint64_t lastFrameThatCan;  // the song still can at this frame, no more after it
    } cases[] = {
        {"one order of 4 rows, looped", simpleSong(1, 4, {0}), 4 * kRowFrames - 1},
        {"three orders, played through", simpleSong(3, 4, {0, 1, 2}), 12 * kRowFrames - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ("", start(c.song));
        positionAt(c.lastFrameThatCan);
        EXPECT_TRUE(songCanEndPhases(music_));
        EXPECT_EQ(0x0000, positionAt(c.lastFrameThatCan + 1)) << "round to the start";
        EXPECT_FALSE(songCanEndPhases(music_));
        positionAt(c.lastFrameThatCan + 2 * kRowFrames);
        EXPECT_FALSE(songCanEndPhases(music_)) << "for good";
        stopMusic(music_);
    }
    XmSong jumpsBack = simpleSong(3, 4, {0, 1, 2});
    xmCell(jumpsBack.patterns[1], jumpsBack.channels, 0, 1) = XmCell{0, 0, 0, 0x0B, 0x00};
    ASSERT_EQ("", start(jumpsBack));
    positionAt(4 * kRowFrames);
    EXPECT_TRUE(songCanEndPhases(music_)) << "order 1 reached";
    positionAt(5 * kRowFrames);
    EXPECT_FALSE(songCanEndPhases(music_)) << "back at order 0";
}

TEST_F(CapturedSong, SoundIsDeterministicAndNotSilent) {
    const XmSong song = simpleSong(2, 4, {0, 1});
    ASSERT_EQ("", start(song));
    for (std::uint64_t t = 1; t <= 100; ++t)
        kitCaptureAdvance(t * 1000000, 70086000);  // 100 retraces
    const std::vector<std::uint8_t> first = audio_;
    stopMusic(music_);
    audio_.clear();
    ASSERT_EQ("", start(song));
    for (std::uint64_t t = 1; t <= 100; ++t) kitCaptureAdvance(t * 1000000, 70086000);
    // 100 periods of 1/70.086 s at 44100 Hz, stereo 16-bit, fraction carried
    EXPECT_EQ(62922u * 4, first.size());
    EXPECT_EQ(first, audio_);
    int loud = 0;
    for (std::size_t i = 0; i + 1 < first.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(first[i] | first[i + 1] << 8);
        if (s > 1000 || s < -1000) ++loud;
    }
    EXPECT_GT(loud, 10000);
}

struct RefusalCase {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> patch;
};

TEST_F(CapturedSong, RefusedModulesPrintCouldNotLoadAndCloseTheFile) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(1, 4, {0}));
    const RefusalCase cases[] = {
        {"signature", 0, {'e'}},
        {"marker at 37", 37, {0x00}},
        {"version 0x0103", 58, {0x03, 0x01}},
        {"no instruments", 72, {0x00, 0x00}},
    };
    for (const RefusalCase& c : cases) {
        std::vector<std::uint8_t> bad = good;
        std::copy(c.patch.begin(), c.patch.end(), bad.begin() + static_cast<long>(c.offset));
        writeFile(path("bad.xm"), bad);
        EXPECT_EQ(kitLineAsRead("could not load"), startFile(path("bad.xm"))) << c.what;
        EXPECT_EQ(0, positionAt(100000)) << c.what;
        stopMusic(music_);
        EXPECT_EQ(0, std::remove(path("bad.xm").c_str())) << c.what << ": the file is still usable";
    }
}

TEST_F(CapturedSong, FilesTooShortForTheHeaderAreRefused) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(1, 4, {0}));
    for (std::size_t cut : {std::size_t{0}, std::size_t{17}, std::size_t{60}, std::size_t{79}}) {
        writeFile(path("cut.xm"),
                  std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        EXPECT_EQ(kitLineAsRead("could not load"), startFile(path("cut.xm"))) << "cut at " << cut;
        stopMusic(music_);
    }
}

// Past the fixed header, what libxmp loads is played and what it refuses
// is "could not load"; either way the song is handled without a stall or a
// crash (the sanitizer build watches the playing).
TEST_F(CapturedSong, CutShortAndForgedSongsPlayOrAreRefusedCleanly) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(2, 4, {0, 1}));
    std::vector<std::uint8_t> forged = good;
    forged[70] = 0xFF;  // 255 patterns that are not there
    forged[71] = 0x00;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool mustPlay;
    };
    const Case cases[] = {
        {"cut by 1 byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true},
        {"cut by half",
         std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         false},
        {"255 patterns", forged, false},
        {"header-walk-stall.xm", fileBytes(kStallFile.c_str()), false},
    };
    for (const Case& c : cases) {
        writeFile(path("song.xm"), c.bytes);
        const std::string printed = startFile(path("song.xm"));
        if (c.mustPlay) {
            EXPECT_EQ("", printed) << c.what;
            EXPECT_EQ(0x0001, positionAt(kRowFrames)) << c.what;
            EXPECT_EQ(0x0100, positionAt(4 * kRowFrames)) << c.what << ": on as the whole song";
        }
        if (printed.empty()) {
            EXPECT_TRUE(music_.playing) << c.what;
            for (std::uint64_t row = 5; row <= 16; ++row) positionAt(row * kRowFrames);
        } else {
            EXPECT_EQ(kitLineAsRead("could not load"), printed) << c.what;
            EXPECT_EQ(0, positionAt(kRowFrames)) << c.what;
        }
        stopMusic(music_);
    }
}

TEST_F(CapturedSong, MissingFilePrintsCouldNotOpen) {
    EXPECT_EQ(kitLineAsRead("could not open"), startFile(path("rirare.xm")));
    EXPECT_EQ(0, positionAt(500000));
    stopMusic(music_);
    stopMusic(music_);  // twice is harmless
    // A later start works again.
    EXPECT_EQ("", start(simpleSong(1, 4, {0})));
    EXPECT_EQ(0x0001, positionAt(kRowFrames));
}

// Songs that once broke the player (tests/fixtures): each is played or refused, and the capture
// goes on for half a minute, with no invalid access on the way (the sanitizer build watches).
TEST_F(CapturedSong, SongsThatBrokeThePlayerPlayOrAreRefusedCleanly) {
    constexpr std::uint64_t kSeconds = 30;
    for (const char* name : {"fx-overflow.xm", "header-walk-stall.xm"}) {
        const std::string fixture = std::string(buildPaths::fixturesDir) + "/" + name;
        const std::string printed = startFile(fixture);
        EXPECT_TRUE(printed.empty() || printed == kitLineAsRead("could not load"))
            << name << ": " << printed;
        for (std::uint64_t second = 1; second <= kSeconds; ++second) kitCaptureAdvance(second, 1);
        EXPECT_EQ(kSeconds * 44100 * 4, audio_.size()) << name << ": every second handed on";
        stopMusic(music_);
        audio_.clear();
    }
}

TEST(KitSteps, EachStepRefusesWhatTheStepBeforeDidNotProvide) {
    KitModule module;
    EXPECT_EQ(kKitNotReady, uploadSamples(module)) << "nothing loaded, no device";
    EXPECT_EQ(kKitNotReady, playModule(module));
    SoundStart start;
    setSoundDefaults(start.settings);
    start.settings.noSound = 1;
    ASSERT_EQ(0, initSound(start, nullptr));
    EXPECT_EQ(kKitNotReady, uploadSamples(module)) << "a device, but nothing loaded";
    EXPECT_EQ(kKitNotReady, playModule(module)) << "nothing handed to the device";
    freeModule(module);
    closeSound();
}

TEST(KitSteps, ReverbAndChorusSettingsKeepTheirSign) {
    SoundStart start;
    setSoundDefaults(start.settings);
    start.settings.noSound = 1;
    start.settings.reverb = -70;
    start.settings.chorus = 250;
    ASSERT_EQ(0, initSound(start, nullptr));
    const KitActiveOutput out = kitActiveOutput();
    EXPECT_EQ(-70, out.config.effects.reverbPercent);
    EXPECT_EQ(100, out.config.effects.chorusPercent);
    closeSound();
}

// The kit finds its outputs by their flags alone: a capture plays on the
// one that renders on demand (and only that one can be advanced), a start
// without sound on the silent one that keeps real time.
TEST(KitSteps, OutputsAreChosenByTheirFlags) {
    for (const KitOutput* output : kitOutputs())
        EXPECT_EQ(output->flags.rendersOnDemand, output->advance != nullptr) << output->name;
    SoundStart start;
    setSoundDefaults(start.settings);
    start.captureSink = [](const std::uint8_t*, std::size_t) {};
    ASSERT_EQ(0, initSound(start, nullptr));
    EXPECT_EQ("capture", kitActiveOutput().deviceName);
    closeSound();
    start.captureSink = nullptr;
    start.settings.noSound = 1;
    ASSERT_EQ(0, initSound(start, nullptr));
    EXPECT_EQ("quiet", kitActiveOutput().deviceName);
    closeSound();
    EXPECT_TRUE(quietDevice().output->flags.silent);
    EXPECT_TRUE(quietDevice().output->flags.realTime);
}

TEST(KitSteps, EachCodeSaysWhatItMeans) {
    EXPECT_STREQ("not an XM module", kitErrorText(kKitNotXm));
    EXPECT_STREQ("it cannot be written", kitErrorText(kKitCannotWrite));
    EXPECT_STREQ("", kitErrorText(kKitOk));
    EXPECT_STREQ("", kitErrorText(-999)) << "a code the kit does not know";
}

// A rate from anywhere (a settings record filled in code, a fuzzed one) is
// held to the range the setup page and the settings text take.
TEST(KitSteps, TheRateIsHeldToTheSettingsRange) {
    const std::pair<std::int32_t, int> cases[] = {
        {8000, kMixRateRangeHz.lowest},
        {-1, kMixRateRangeHz.lowest},
        {11025, 11025},
        {22050, 22050},
        {96000, kMixRateRangeHz.highest},
    };
    for (const auto& [asked, held] : cases) {
        SoundStart start;
        setSoundDefaults(start.settings);
        start.settings.noSound = 1;
        start.settings.mixRate = asked;
        ASSERT_EQ(0, initSound(start, nullptr));
        EXPECT_EQ(held, kitActiveOutput().config.rateHz) << asked;
        closeSound();
    }
}

TEST(MusicControl, StopBeforeAnyStartIsHarmless) {
    Music music;
    stopMusic(music);
    EXPECT_EQ(0, followSong(music));
}

TEST(MusicControl, NoSoundDevicePlaysInRealTime) {
    // With the quiet output the song advances in real time: each question
    // for the position mixes up to the time that has passed. The rows the
    // song has reached are held to the time the test's own clock measured
    // (a row is 0.12 s: 6 ticks at 125 BPM), whatever the machine's pace.
    using Clock = std::chrono::steady_clock;
    constexpr double kRowSeconds = 0.12;
    SoundStart start;
    setSoundDefaults(start.settings);
    start.settings.noSound = 1;
    ASSERT_EQ(0, initSound(start, nullptr));
    std::vector<std::uint8_t> bytes = writeXm(simpleSong(1, 64, {0}));
    MemoryStream stream(bytes);
    KitModule module;
    ASSERT_EQ(0, loadModule(module, stream));
    ASSERT_EQ(0, uploadSamples(module));
    const Clock::time_point beforePlay = Clock::now();
    ASSERT_EQ(0, playModule(module));
    const Clock::time_point afterPlay = Clock::now();
    // The rows that have passed for certain at `from`, and at most by `to`.
    const auto rowsBetween = [](Clock::time_point from, Clock::time_point to) {
        return static_cast<int>(std::chrono::duration<double>(to - from).count() / kRowSeconds);
    };
    std::uint16_t word = 0;
    const Clock::time_point deadline = afterPlay + std::chrono::seconds(5);
    while (word < 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        word = kitPositionWord();
    }
    EXPECT_GE(word, 2) << "two rows (0.24 s) pass within 5 s";
    // Nobody asks until the clock has moved 0.6 s on: the next question
    // catches up in one go, across many of the output's blocks, to the row
    // of the time that has passed, and not beyond it.
    const Clock::time_point quietUntil = Clock::now() + std::chrono::milliseconds(600);
    while (Clock::now() < quietUntil) std::this_thread::sleep_until(quietUntil);
    const Clock::time_point asked = Clock::now();
    const int row = kitPositionWord() & 0xFF;
    const Clock::time_point answered = Clock::now();
    if (rowsBetween(beforePlay, answered) < 64) {  // the song has not come round yet
        EXPECT_GE(row, rowsBetween(afterPlay, asked) - 1) << "it keeps up with the clock";
        EXPECT_LE(row, rowsBetween(beforePlay, answered) + 1) << "it runs no faster";
        EXPECT_GE(row, word + 4) << "0.6 s is five rows";
    }
    stopModule();
    freeModule(module);
    closeSound();
    EXPECT_EQ(0, kitPositionWord());
}

}  // namespace
