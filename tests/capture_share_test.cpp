// Captures made to be shared: the soundtrack in the settings asked for,
// frames at the window's 4:3 shape, and a video at a lower frame rate whose
// frames show what the display showed at their time, in step with the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "media/frame_scale.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;

std::uint32_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t v = 0;
    for (int i = count; i-- > 0;)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

bool haveFfmpeg(const std::filesystem::path& folder) {
    return runTool("command -v ffmpeg && command -v ffprobe", folder).status == 0;
}

// The ms of each frame in the log, in order.
std::vector<double> loggedMs(const std::string& path) {
    std::vector<double> ms;
    std::istringstream lines(slurp(path));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::uint64_t frame = 0;
        double at = 0;
        fields >> frame >> at;
        ms.push_back(at);
    }
    return ms;
}

RgbImage frameFile(const std::string& dir, std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06zu.png", index);
    RgbImage image;
    std::string error;
    EXPECT_TRUE(readPng(dir + name, image, error, 1u << 24)) << error;
    return image;
}

double meanSquaredError(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * double(a[i] - b[i]);
    return sum / static_cast<double>(n);
}

class CaptureShare : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
};

struct SoundCase {
    const char* options;
    const char* savedFile;  // the remembered settings, if any
    std::uint32_t rateHz, channels, bits;
};

TEST_F(CaptureShare, TheWavIsInTheSoundSettingsFormatForItsWholeLength) {
    const SoundCase cases[] = {
        {"", nullptr, 44100, 2, 16},
        {"--sound rate=22050,bits=8,stereo=no", nullptr, 22050, 1, 8},
        {"--sound interpolation=spline,reverb=50,surround=on,rate=48000", nullptr, 48000, 2, 16},
        {"--sound saved", "rate=32000\nstereo=no\n", 32000, 1, 16},
        {"--sound saved,bits=8", "rate=11025\n", 11025, 2, 8},
    };
    for (const SoundCase& c : cases) {
        std::filesystem::remove_all(path("config"));
        std::filesystem::remove_all(path("out"));
        std::filesystem::remove(path("log.tsv"));
        std::filesystem::create_directories(path("config/vornitch"));
        if (c.savedFile != nullptr)
            std::ofstream(path("config/vornitch/sound.conf")) << c.savedFile;
        const ToolResult r =
            runTool("XDG_CONFIG_HOME=$PWD/config " + kCapture +
                        " --out out --every 100000 --key-at 0 --seed 3 --log log.tsv " + c.options,
                    folder);
        ASSERT_EQ(0, r.status) << c.options << ": " << r.err;
        EXPECT_EQ(0u, r.err.find("vornitch-capture: wrote log.tsv: ")) << c.options << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << "the closing line alone";
        const std::string wav = slurp(path("out/audio.wav"));
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(c.channels, le(wav, 22, 2)) << c.options;
        EXPECT_EQ(c.rateHz, le(wav, 24, 4)) << c.options;
        EXPECT_EQ(c.bits, le(wav, 34, 2)) << c.options;
        const std::uint32_t blockBytes = c.channels * c.bits / 8;
        EXPECT_EQ(c.rateHz * blockBytes, le(wav, 28, 4)) << c.options;
        EXPECT_EQ(blockBytes, le(wav, 32, 2)) << c.options;
        // As long as the presentation, to within its last frame.
        const double seconds = double(wav.size() - 44) / blockBytes / c.rateHz;
        EXPECT_NEAR(loggedMs(path("log.tsv")).back() / 1000, seconds, 0.05) << c.options;
        // Before the song starts, silence: 128 in 8-bit samples, 0 in 16-bit.
        EXPECT_EQ(c.bits == 8 ? 128 : 0, static_cast<std::uint8_t>(wav[44])) << c.options;
    }
}

TEST_F(CaptureShare, BadSoundSettingsAreAUsageErrorAndNothingIsMade) {
    std::filesystem::create_directories(path("config/vornitch"));
    std::ofstream(path("config/vornitch/sound.conf")) << "rate=fast\n";
    struct Case {
        const char* options;
        int status;
        const char* line;
    };
    for (const Case& c :
         {Case{"--sound rate=100", 2,
               "vornitch-capture: --sound: bad value \"100\" for sound setting \"rate\" (--help "
               "lists the options)\n"},
          Case{"--sound loud=yes", 2,
               "vornitch-capture: --sound: unknown sound setting \"loud\" (--help lists the "
               "options)\n"},
          Case{"--sound saved", 1, "vornitch-capture: --sound saved: "}}) {
        const ToolResult r =
            runTool("XDG_CONFIG_HOME=$PWD/config " + kCapture + " --out out " + c.options, folder);
        EXPECT_EQ(c.status, r.status) << c.options;
        EXPECT_EQ(0u, r.err.find(c.line)) << c.options << ": " << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("out"))) << c.options;
    }
}

TEST_F(CaptureShare, ScaledFramesAreTheDisplayMemoryScaledAsTheWindowScalesIt) {
    ASSERT_EQ(0, runTool(kCapture + " --out raw --every 900 --seed 9", folder).status);
    for (const char* scaling : {"sharp", "nearest", "smooth"}) {
        const ToolResult r = runTool(
            kCapture + " --out scaled --every 900 --seed 9 --scale 2 " + "--scaling " + scaling,
            folder);
        ASSERT_EQ(0, r.status) << r.err;
        DisplayScaling mode = DisplayScaling::Sharp;
        ASSERT_TRUE(parseDisplayScaling(scaling, mode));
        for (std::size_t frame = 0; frame <= 2700; frame += 900) {
            const RgbImage scaled = frameFile(path("scaled"), frame);
            ASSERT_EQ(640, scaled.width) << scaling;
            ASSERT_EQ(480, scaled.height) << scaling;
            EXPECT_TRUE(scaleRgb(frameFile(path("raw"), frame), 640, 480, mode).rgb == scaled.rgb)
                << scaling << " frame " << frame;
        }
        std::filesystem::remove_all(path("scaled"));
    }
    EXPECT_EQ(320, frameFile(path("raw"), 0).width) << "without --scale, display memory as it is";
}

TEST_F(CaptureShare, At60FramesASecondEachFrameShowsItsTimesPictureInStepWithTheSound) {
    if (!haveFfmpeg(folder)) GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    const ToolResult r = runTool(kCapture +
                                     " --video v.mp4 --fps 60 --scale 1 --out raw --log log.tsv "
                                     "--seed 4 --intro-frames 300 --key-at 0",
                                 folder);
    ASSERT_EQ(0, r.status) << r.err;

    const ToolResult probe = runTool(
        "ffprobe -v error -show_entries "
        "stream=codec_type,r_frame_rate,nb_frames,duration,start_time,width,height,color_space,"
        "color_range,color_primaries,color_transfer -of default=nw=1 v.mp4",
        folder);
    ASSERT_EQ(0, probe.status) << probe.err;
    for (const char* tag : {"r_frame_rate=60/1", "width=320", "height=240", "color_space=bt709",
                            "color_range=tv", "color_primaries=bt709", "color_transfer=bt709"})
        EXPECT_NE(std::string::npos, probe.out.find(tag)) << tag << "\n" << probe.out;
    std::vector<double> durations, starts;
    std::istringstream lines(probe.out);
    std::string line;
    std::size_t videoFrames = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("duration=", 0) == 0) durations.push_back(std::stod(line.substr(9)));
        if (line.rfind("start_time=", 0) == 0) starts.push_back(std::stod(line.substr(11)));
        if (line.rfind("nb_frames=", 0) == 0 && videoFrames == 0)
            videoFrames = std::stoul(line.substr(10));
    }
    ASSERT_EQ(2u, durations.size()) << probe.out;
    EXPECT_NEAR(durations[0], durations[1], 1.0 / 60 + 0.03) << "picture and sound end together";
    for (double start : starts) EXPECT_NEAR(0, start, 1e-6) << "and start together";
    const std::vector<double> ms = loggedMs(path("log.tsv"));
    EXPECT_NEAR(ms.back() / 1000, double(videoFrames) / 60, 2.0 / 60);

    // The picture each frame shows: of the frames presented up to refresh
    // floor(t * 70.086) at the frame's time t, the last.
    auto presentAt = [&](double refresh) {
        std::size_t shown = 0;
        for (std::size_t i = 0; i < ms.size(); ++i)
            if (std::floor(ms[i] * 70.086 / 1000 + 1e-4) <= refresh) shown = i;
        return shown;
    };
    const std::size_t checked = std::min<std::size_t>(videoFrames, 240);
    ASSERT_EQ(0, runTool("ffmpeg -v error -i v.mp4 -frames:v " + std::to_string(checked) +
                             " -vf scale=in_color_matrix=bt709:in_range=tv,format=rgb24 "
                             "-f rawvideo decoded.rgb",
                         folder)
                     .status);
    const std::string decoded = slurp(path("decoded.rgb"));
    const std::size_t frameBytes = 320 * 240 * 3;
    ASSERT_EQ(checked * frameBytes, decoded.size());
    std::size_t told = 0;  // frames whose neighbours' pictures differ from theirs
    for (std::size_t i = 0; i < checked; ++i) {
        const double refresh = std::floor(double(i) * 70.086 / 60);
        const auto* got = reinterpret_cast<const std::uint8_t*>(decoded.data() + i * frameBytes);
        auto picture = [&](double at) {
            return scaleRgb(frameFile(path("raw"), presentAt(at)), 320, 240, DisplayScaling::Sharp);
        };
        const RgbImage want = picture(refresh);
        const double error = meanSquaredError(got, want.rgb.data(), frameBytes);
        EXPECT_LT(error, 10.0) << "frame " << i << " is refresh " << refresh << "'s picture";
        for (double other : {refresh - 1, refresh + 1}) {
            if (other < 0) continue;
            const RgbImage neighbour = picture(other);
            // Only where the two pictures differ by more than the encoding does.
            const double apart =
                meanSquaredError(neighbour.rgb.data(), want.rgb.data(), frameBytes);
            if (apart < std::max(4 * error, 1.0)) continue;
            ++told;
            EXPECT_LT(error, meanSquaredError(got, neighbour.rgb.data(), frameBytes))
                << "frame " << i << " looks like refresh " << other << ", not " << refresh;
        }
    }
    EXPECT_GT(told, checked / 2) << "the intro's pictures differ from refresh to refresh";

    // The sound in the video against the WAV, sample by sample: the best
    // match of a second of it is at no offset.
    ASSERT_EQ(0, runTool("ffmpeg -v error -i v.mp4 -map 0:a -ac 1 -f s16le sound.raw && "
                         "ffmpeg -v error -i raw/audio.wav -ac 1 -f s16le wav.raw",
                         folder)
                     .status);
    const std::string a = slurp(path("sound.raw")), b = slurp(path("wav.raw"));
    auto sample = [](const std::string& s, long i) {
        return static_cast<double>(
            static_cast<std::int16_t>(le(s, static_cast<std::size_t>(i) * 2, 2)));
    };
    const long from = 44100 * 5, length = 44100, reach = 2000;
    ASSERT_GT(static_cast<long>(std::min(a.size(), b.size()) / 2), from + length + reach);
    long bestLag = -reach - 1;
    double best = -1e300;
    for (long lag = -reach; lag <= reach; ++lag) {
        double sum = 0;
        for (long i = from; i < from + length; i += 3) sum += sample(a, i + lag) * sample(b, i);
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_LE(std::abs(bestLag), 1) << "samples of delay between the picture's clock and the sound";
}

}  // namespace

namespace {

// --lossless keeps every pixel: each frame of the FFV1 video, decoded, is
// the picture of its refresh (the last one presented by then) exactly as
// --out --scale writes it; and the FLAC soundtrack is the WAV's samples.
TEST_F(CaptureShare, ALosslessVideoDecodesToTheCapturedFramesAndSamplesExactly) {
    if (!haveFfmpeg(folder)) GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    const ToolResult r = runTool(kCapture +
                                     " --video v.mkv --lossless --scale 1 --out raw --log log.tsv "
                                     "--seed 5 --intro-frames 140 --key-at 0",
                                 folder);
    ASSERT_EQ(0, r.status) << r.err;
    const ToolResult probe =
        runTool("ffprobe -v error -show_entries stream=codec_name -of default=nw=1 v.mkv", folder);
    EXPECT_EQ("codec_name=ffv1\ncodec_name=flac\n", probe.out);

    ASSERT_EQ(0, runTool("ffmpeg -v error -i v.mkv -map 0:v -f rawvideo -pix_fmt rgb24 "
                         "decoded.rgb && ffmpeg -v error -i v.mkv -map 0:a -f s16le sound.raw && "
                         "ffmpeg -v error -i raw/audio.wav -f s16le wav.raw",
                         folder)
                     .status);
    const std::vector<double> ms = loggedMs(path("log.tsv"));
    const std::string decoded = slurp(path("decoded.rgb"));
    const std::size_t frameBytes = 320 * 240 * 3;
    ASSERT_EQ(0u, decoded.size() % frameBytes);
    const std::size_t videoFrames = decoded.size() / frameBytes;
    EXPECT_NEAR(ms.back() * 70.086 / 1000, double(videoFrames), 2.0);
    // Before the first present the display shows its memory as it starts:
    // black.
    auto refreshOf = [&](std::size_t frame) {
        return static_cast<std::size_t>(std::floor(ms[frame] * 70.086 / 1000 + 1e-4));
    };
    std::size_t presented = 0;  // frames presented by the refresh shown
    RgbImage want{320, 240, std::vector<std::uint8_t>(frameBytes, 0)};
    for (std::size_t i = 0; i < videoFrames; ++i) {
        const std::size_t before = presented;
        while (presented < ms.size() && refreshOf(presented) <= i) ++presented;
        if (presented != before)
            want = scaleRgb(frameFile(path("raw"), presented - 1), 320, 240, DisplayScaling::Sharp);
        ASSERT_TRUE(decoded.compare(i * frameBytes, frameBytes,
                                    reinterpret_cast<const char*>(want.rgb.data()),
                                    frameBytes) == 0)
            << "video frame " << i << " differs from presented frame " << presented - 1;
    }
    EXPECT_TRUE(slurp(path("sound.raw")) == slurp(path("wav.raw"))) << "every sample kept";
}

}  // namespace
