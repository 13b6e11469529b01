// The default song, through the sound kit: where its order table puts the
// presentation's marks, and that it is heard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "build_paths.h"
#include "measure/loudness.h"
#include "music/music.h"
#include "soundkit/capture.h"

namespace {

// The default song through music control on the capture output, its
// samples into `samples`.
void startCaptured(Music& music, std::vector<std::int16_t>& samples) {
    MusicStart start;
    setSoundDefaults(start.sound.settings);
    start.sound.captureSink = [&samples](const std::uint8_t* b, std::size_t n) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    };
    start.songPath = std::string(buildPaths::dataDir) + "/rirare.xm";
    SetupPageChoice page;
    startMusic(music, start, page);
}

TEST(DefaultSong, ReachesOrderTwoAndSevenWhenItsOrderTableSays) {
    std::vector<std::int16_t> samples;
    Music music;
    testing::internal::CaptureStdout();
    startCaptured(music, samples);
    ASSERT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_TRUE(music.playing);
    // 125 BPM at speed 6: a row is 0.12 s. Orders 0 and 1 have 48 rows,
    // orders 2 to 7 have 64.
    const double row = 0.12;
    auto positionAt = [&](double seconds) {
        kitCaptureAdvance(static_cast<std::uint64_t>(std::llround(seconds * 44100.0)), 44100);
        return followSong(music);
    };
    EXPECT_EQ(0x0000, positionAt(0.05));
    EXPECT_EQ(0x012F, positionAt(96 * row - 0.01)) << "the last row of the intro";
    EXPECT_EQ(0x0200, positionAt(96 * row + 0.01)) << "order 2 starts the main scene";
    EXPECT_EQ(0x0700, positionAt((96 + 5 * 64) * row + 0.01));
    EXPECT_EQ(0x0701, positionAt((96 + 5 * 64 + 1) * row + 0.01)) << "order 7, row 1 ends it";
    const double order7Row1 = (96 + 5 * 64 + 1) * row;
    EXPECT_EQ(0x0700 | 51, positionAt(order7Row1 + 6.0)) << "six seconds on, still the last order";
    stopMusic(music);

    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 1000.0) << "the song is not silent";
}

// Through to the end of the closing pictures: a stereo song at about
// -16 LUFS that never reaches full scale and has died away when the fade
// ends (order 7, row 1, then the 3.4-second still and 64 fade frames).
TEST(DefaultSong, IsStereoAtAModestLevelAndDiesAwayByTheEndOfTheFade) {
    std::vector<std::int16_t> interleaved;
    Music music;
    testing::internal::CaptureStdout();
    startCaptured(music, interleaved);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(music.playing);
    const CaptureFormat format = kitCaptureFormat();
    ASSERT_EQ(2, format.channels);
    ASSERT_EQ(16, format.bitsPerSample);
    const double fadeEnds = (96 + 5 * 64 + 1) * 0.12 + 3.4 + 64 / 70.086;
    kitCaptureAdvance(static_cast<std::uint64_t>(std::llround(fadeEnds * 1000.0)), 1000);
    stopMusic(music);

    StereoSamples song;
    song.rateHz = format.rateHz;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        song.left.push_back(interleaved[i]);
        song.right.push_back(interleaved[i + 1]);
    }
    const SoundFigures f = measureSound(song);
    EXPECT_NEAR(-16.0, f.integratedLufs, 1.0);
    EXPECT_EQ(0u, f.fullScaleSamples);
    EXPECT_LT(f.peakDbfs, -1.0);
    EXPECT_GT(f.sideToMidDb, -20.0) << "left and right differ";

    // The last quarter of a second: below -50 dBFS.
    const std::size_t tail = static_cast<std::size_t>(song.rateHz / 4);
    ASSERT_GT(song.left.size(), tail);
    double sum = 0;
    for (std::size_t i = song.left.size() - tail; i < song.left.size(); ++i)
        sum += static_cast<double>(song.left[i]) * song.left[i] +
               static_cast<double>(song.right[i]) * song.right[i];
    const double rms = std::sqrt(sum / (2.0 * static_cast<double>(tail)));
    EXPECT_LT(20.0 * std::log10(std::max(rms, 1.0) / 32768.0), -50.0);
}

}  // namespace

#include <algorithm>
#include <filesystem>

#include "test_support.h"

namespace {

class SecondPlayer : public TempFolderTest {};

// An XM player that shares no code with ours reads the song without a word
// of complaint and plays it for its whole length.
TEST_F(SecondPlayer, OpenMptPlaysTheSongWithoutWarnings) {
    if (runTool("command -v openmpt123", folder).status != 0)
        GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123)";
    std::filesystem::copy_file(std::string(buildPaths::dataDir) + "/rirare.xm", path("song.xm"));
    const ToolResult r = runTool("openmpt123 --batch --render --force --verbose song.xm", folder);
    EXPECT_EQ(0, r.status) << r.err;
    std::string all = r.out + r.err;
    std::transform(all.begin(), all.end(), all.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(std::string::npos, all.find("warn"));
    EXPECT_EQ(std::string::npos, all.find("error"));
    EXPECT_NE(std::string::npos, all.find("xm (fasttracker 2 v1.04)"));
    // 32-bit float stereo at 48 kHz: over 50 seconds of it.
    EXPECT_GT(std::filesystem::file_size(path("song.xm.wav")), 50u * 48000u * 8u);
}

}  // namespace
