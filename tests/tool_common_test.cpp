#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/png_io.h"
#include "common/wav_writer.h"
#include "test_support.h"

namespace {

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

std::uint32_t bytewiseCrc(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

class Crc32EveryPath : public ::testing::TestWithParam<Crc32Path> {
   protected:
    void SetUp() override {
        if (!crc32PathRuns(GetParam())) GTEST_SKIP() << "this CPU cannot run the path";
    }
};

// Every length across the fold sizes (16, 64 bytes) and their remainders,
// at every start within 16 bytes, against the bit-by-bit rule; then whole
// frames of random bytes and of the extremes, where a wrong fold constant
// shows.
TEST_P(Crc32EveryPath, MatchesTheCheckValueAndTheBitwiseRuleAtEveryLengthAndStart) {
    EXPECT_EQ(0xCBF43926u, crc32By(GetParam(), "123456789", 9));
    std::mt19937 rng(3);
    std::vector<std::uint8_t> bytes(300 + 16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    for (std::size_t start = 0; start < 16; ++start) {
        const std::vector<std::uint8_t> from(bytes.begin() + static_cast<long>(start), bytes.end());
        for (std::size_t n = 0; n <= 300; ++n)
            ASSERT_EQ(bytewiseCrc(from, n), crc32By(GetParam(), from.data(), n))
                << "length " << n << " from " << start;
    }
    for (int fill : {-1, 0x00, 0xFF}) {
        std::vector<std::uint8_t> frame(128000 + 1);
        for (auto& b : frame) b = static_cast<std::uint8_t>(fill < 0 ? rng() : unsigned(fill));
        for (std::size_t n : {frame.size() - 1, frame.size()})
            ASSERT_EQ(bytewiseCrc(frame, n), crc32By(GetParam(), frame.data(), n))
                << "fill " << fill << ", " << n << " bytes";
    }
    EXPECT_EQ(crc32By(Crc32Path::Tables, bytes.data(), bytes.size()),
              crc32Of(bytes.data(), bytes.size()))
        << "the path taken by default gives the same value";
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32EveryPath,
                         ::testing::Values(Crc32Path::Tables, Crc32Path::CarrylessMultiply),
                         [](const ::testing::TestParamInfo<Crc32Path>& param) {
                             return param.param == Crc32Path::Tables ? std::string("Tables")
                                                                     : std::string("Carryless");
                         });

TEST(PngIo, WidensEachChannelToItsFullRange) {
    const std::uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x0841};
    const RgbImage rgb = rgbFrom565(pixels, 4, 1);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 8, 8};
    EXPECT_EQ(expected, rgb.rgb);
    const std::uint16_t stored[] = {0x7C00, 0x7FFF};
    EXPECT_EQ(stored[1], pixels555From(rgbFrom555(stored, 2, 1))[1]);
    EXPECT_EQ(stored[0], pixels555From(rgbFrom555(stored, 2, 1))[0]);
}

class WavWriterTest : public TempFolderTest {};

TEST_F(WavWriterTest, StopsAtWhatItsHeaderCanSayAndStaysValid) {
    WavWriter wav;
    ASSERT_TRUE(openWav(wav, "a.wav"));
    setWavFormat(wav, 44100, 2, 16);
    wav.maxDataBytes = 10;  // stands in for the 4 GiB a real file reaches
    const std::vector<std::uint8_t> samples(6, 0x11);
    EXPECT_TRUE(writeWav(wav, samples.data(), samples.size()));
    EXPECT_FALSE(writeWav(wav, samples.data(), samples.size()));
    EXPECT_NE(std::string::npos, wav.error.find("a.wav is full")) << wav.error;
    EXPECT_FALSE(writeWav(wav, samples.data(), samples.size())) << "nothing more after that";
    EXPECT_FALSE(finishWav(wav));
    const std::string file = slurp("a.wav");
    ASSERT_EQ(44u + 8u, file.size()) << "whole sample frames of 4 bytes, up to the limit";
    EXPECT_EQ(8u, le32(file, 40));
    EXPECT_EQ(36u + 8u, le32(file, 4));
    EXPECT_EQ(44100u, le32(file, 24));
}

TEST_F(WavWriterTest, TheHeaderSaysWhatReachedTheFileWhenWritesFail) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full, which Windows does not have";
#endif
    std::filesystem::create_symlink("/dev/full", "full.wav");
    WavWriter wav;
    ASSERT_TRUE(openWav(wav, "full.wav"));  // buffered: the failure shows later
    setWavFormat(wav, 44100, 2, 16);
    const std::vector<std::uint8_t> samples(1 << 16, 0x22);
    while (writeWav(wav, samples.data(), samples.size()) && wav.dataBytes < (1u << 22)) {
    }
    EXPECT_FALSE(finishWav(wav));
    EXPECT_EQ("cannot write full.wav: No space left on device", wav.error);
}

TEST_F(WavWriterTest, AFileThatCannotBeMadeIsNamed) {
    WavWriter wav;
    EXPECT_FALSE(openWav(wav, "missing/a.wav"));
    EXPECT_EQ("cannot create missing/a.wav: No such file or directory", wav.error);
}

class PngWriterTest : public TempFolderTest {};

TEST_F(PngWriterTest, AFailedWriteLeavesNoFileUnderTheName) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full, which Windows does not have";
#endif
    const std::uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::string error;
    ASSERT_TRUE(writePng("ok.png", rgbFrom565(pixels, 2, 2), error)) << error;
    RgbImage back;
    ASSERT_TRUE(readPng("ok.png", back, error, 4)) << error;
    EXPECT_EQ(rgbFrom565(pixels, 2, 2).rgb, back.rgb);
    EXPECT_FALSE(std::filesystem::exists("ok.png.partial"));

    std::filesystem::create_symlink("/dev/full", "full.png.partial");
    EXPECT_FALSE(writePng("full.png", rgbFrom565(pixels, 2, 2), error));
    EXPECT_EQ("cannot write full.png: No space left on device", error);
    EXPECT_FALSE(std::filesystem::exists("full.png"));
    EXPECT_FALSE(std::filesystem::is_symlink("full.png.partial"));
    EXPECT_FALSE(readPng("ok.png", back, error, 3)) << "more pixels than allowed";
    EXPECT_NE(std::string::npos, error.find("2 x 2 pixels is more than the 3")) << error;
}

}  // namespace
