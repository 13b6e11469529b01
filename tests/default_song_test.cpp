// The default song, through the sound kit: where its order table puts the
// presentation's marks, and that it is heard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "music/music.h"
#include "soundkit/capture.h"

namespace {

TEST(DefaultSong, ReachesOrderTwoAndSevenWhenItsOrderTableSays) {
    std::vector<std::int16_t> samples;
    kitUseCapture([&](const std::uint8_t* b, std::size_t n) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    });
    testing::internal::CaptureStdout();
    startMusic(VORNITCH_DATA_DIR "/rirare.xm", 1);
    ASSERT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_TRUE(musicPlaying());
    // 125 BPM at speed 6: a row is 0.12 s. Orders 0 and 1 have 48 rows,
    // orders 2 to 7 have 64.
    const double row = 0.12;
    auto positionAt = [&](double seconds) {
        kitCaptureAdvance(static_cast<std::uint64_t>(std::llround(seconds * 44100.0)), 44100);
        return musicPosition();
    };
    EXPECT_EQ(0x0000, positionAt(0.05));
    EXPECT_EQ(0x012F, positionAt(96 * row - 0.01)) << "the last row of the intro";
    EXPECT_EQ(0x0200, positionAt(96 * row + 0.01)) << "order 2 starts the main scene";
    EXPECT_EQ(0x0700, positionAt((96 + 5 * 64) * row + 0.01));
    EXPECT_EQ(0x0701, positionAt((96 + 5 * 64 + 1) * row + 0.01)) << "order 7, row 1 ends it";
    const double order7Row1 = (96 + 5 * 64 + 1) * row;
    EXPECT_EQ(0x0700 | 51, positionAt(order7Row1 + 6.0)) << "six seconds on, still the last order";
    stopMusic();
    kitUseCapture({});

    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 1000.0) << "the song is not silent";
}

}  // namespace

#include <algorithm>
#include <filesystem>

#include "pak_fixture.h"
#include "tool_runner.h"

namespace {

class SecondPlayer : public InTempDir {};

// An XM player that shares no code with ours reads the song without a word
// of complaint and plays it for its whole length.
TEST_F(SecondPlayer, OpenMptPlaysTheSongWithoutWarnings) {
    if (runTool("command -v openmpt123").status != 0)
        GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123)";
    std::filesystem::copy_file(VORNITCH_DATA_DIR "/rirare.xm", "song.xm");
    const ToolResult r = runTool("openmpt123 --batch --render --force --verbose song.xm");
    EXPECT_EQ(0, r.status) << r.err;
    std::string all = r.out + r.err;
    std::transform(all.begin(), all.end(), all.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(std::string::npos, all.find("warn"));
    EXPECT_EQ(std::string::npos, all.find("error"));
    EXPECT_NE(std::string::npos, all.find("xm (fasttracker 2 v1.04)"));
    // 32-bit float stereo at 48 kHz: over 50 seconds of it.
    EXPECT_GT(std::filesystem::file_size("song.xm.wav"), 50u * 48000u * 8u);
}

}  // namespace
