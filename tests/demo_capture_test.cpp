// The whole presentation on the default data set, through the capture tool:
// the phases end where the song says, and the same seed gives the same film.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "measure/capture_frames.h"
#include "measure/frame_measures.h"
#include "test_support.h"

namespace {

const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;

struct LogLine {
    std::uint64_t frame = 0;
    double ms = 0;
    std::string phase;
    unsigned position = 0;
    std::string crc;
};

std::vector<LogLine> readLog(const std::string& path) {
    std::vector<LogLine> lines;
    std::istringstream in(slurp(path));
    std::string line;
    std::getline(in, line);
    if (line.rfind("# missing: ", 0) == 0) std::getline(in, line);  // data files missing
    EXPECT_EQ("frame\tms\tphase\tposition\tcrc32", line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LogLine l;
        std::string position;
        fields >> l.frame >> l.ms >> l.phase >> position >> l.crc;
        l.position = static_cast<unsigned>(std::stoul(position, nullptr, 16));
        lines.push_back(l);
    }
    return lines;
}

// The capture runs in a folder of its own with the default data in it.
class DemoCapture : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
    std::vector<LogLine> capture(const std::string& options, const std::string& log = "log.tsv") {
        // --force: a test captures into one log again and again.
        const ToolResult r = runTool(kCapture + " --force --log " + log + " " + options, folder);
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("4hour production, very weird.enjoy? :)\n"))
            << r.out;
        return readLog(path(log));
    }
    static std::vector<std::size_t> framesOf(const std::vector<LogLine>& log, const char* phase) {
        std::vector<std::size_t> frames;
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].phase == phase) frames.push_back(i);
        return frames;
    }
};

TEST_F(DemoCapture, PhasesEndWhereTheSongSaysAndTheClosingTakesItsTime) {
    const std::vector<LogLine> log = capture("--seed 7 --out out --every 100000");
    const auto intro = framesOf(log, "intro");
    const auto main = framesOf(log, "main");
    const auto still = framesOf(log, "still");
    const auto fade = framesOf(log, "fade");
    ASSERT_GE(intro.size(), 2u);
    ASSERT_GE(main.size(), 2u);
    ASSERT_EQ(1u, still.size());
    ASSERT_EQ(64u, fade.size());
    // A frame reads the position at the top, which is where the frame before
    // it was presented: the position logged for that frame.
    const std::size_t lastIntro = intro.back();
    EXPECT_GE(log[lastIntro - 1].position, 0x0200u) << "the last intro frame read order 2";
    for (std::size_t i = 0; i + 1 < lastIntro; ++i)
        ASSERT_LT(log[i].position, 0x0200u) << "intro frame " << i;
    // The main scene: the frame that read order 7 with a non-zero row is
    // shown in full, and the scene ends at the top of the next one.
    const std::size_t lastMain = main.back();
    auto endsScene = [](unsigned p) { return (p >> 8) == 7 && (p & 0x7F) != 0; };
    EXPECT_TRUE(endsScene(log[lastMain - 1].position)) << std::hex << log[lastMain - 1].position;
    for (std::size_t i = main.front(); i < lastMain; ++i)
        ASSERT_FALSE(endsScene(log[i - 1].position)) << "main frame " << i;
    // The still, 3400 ms, then the fade from the next retrace on.
    EXPECT_EQ(lastMain + 1, still[0]);
    const double held = log[fade[0]].ms - log[still[0]].ms;
    EXPECT_GT(held, 3400.0);
    EXPECT_LE(held, 3400.0 + 1000.0 / 70.086 + 0.001);
    for (std::size_t k = 1; k < fade.size(); ++k)
        EXPECT_NEAR(1000.0 / 70.086, log[fade[k]].ms - log[fade[k - 1]].ms, 0.002);
    // The soundtrack goes on through the closing, to the last frame.
    const auto wavBytes = std::filesystem::file_size(path("out/audio.wav")) - 44;
    EXPECT_GE(static_cast<double>(wavBytes) / 4.0 / 44100.0 * 1000.0, log.back().ms - 1.0);
    EXPECT_TRUE(std::filesystem::exists(path("out/frame-000000.png")));
}

TEST_F(DemoCapture, SameSeedSameFramesOtherSeedOtherFrames) {
    auto crcs = [](const std::vector<LogLine>& log) {
        std::vector<std::string> c;
        for (const LogLine& l : log) c.push_back(l.crc);
        return c;
    };
    const auto a = capture("--seed 11 --key-at 300", "a.tsv");
    const auto b = capture("--seed 11 --key-at 300", "b.tsv");
    const auto c = capture("--seed 12 --key-at 300", "c.tsv");
    EXPECT_EQ(crcs(a), crcs(b));
    EXPECT_NE(crcs(a), crcs(c));
    EXPECT_EQ(300u, framesOf(a, "main").size()) << "a key at main-scene frame 300 ends it there";
}

TEST_F(DemoCapture, KeyAtMainSceneFrameZeroSkipsToTheClosing) {
    const std::vector<LogLine> log = capture("--seed 3 --key-at 0");
    EXPECT_TRUE(framesOf(log, "main").empty());
    const auto intro = framesOf(log, "intro");
    const auto still = framesOf(log, "still");
    ASSERT_EQ(1u, still.size());
    EXPECT_EQ(intro.back() + 1, still[0]);
    EXPECT_EQ(64u, framesOf(log, "fade").size());
}

// The intro's picture flickers at a random brightness every frame; it is
// dark enough that no area of the screen flashes more than three times a
// second (a flash: a pair of opposing changes of a tenth of the luminance).
TEST_F(DemoCapture, TheIntroStaysUnderTheGeneralFlashThreshold) {
    const std::vector<LogLine> log = capture("--seed 3 --key-at 0 --out out");
    FlashAreas areas = makeFlashAreas();
    RgbImage image;
    std::string error;
    for (std::size_t i : framesOf(log, "intro")) {
        ASSERT_TRUE(readCapturedFrame(path("out"), static_cast<int>(log[i].frame), image, error))
            << error;
        addFrameToAreas(luminanceOf(image), areas);
    }
    ASSERT_GT(areas.frames, 700);
    for (AreaKind kind :
         {AreaKind::quarter, AreaKind::quarterSized, AreaKind::field, AreaKind::small})
        for (bool byPixels : {false, true}) {
            const AreaFlashFigure worst = worstArea(areas, kind, byPixels, 70);
            EXPECT_LE(worst.figure.flashesPerSecond, 3)
                << "area at " << worst.area->x << "," << worst.area->y << ", " << worst.area->width
                << " x " << worst.area->height << (byPixels ? ", by its pixels" : ", by its mean");
        }
}

TEST_F(DemoCapture, WithoutTheSongTheIntroEndsAfterFifteenSeconds) {
    std::filesystem::remove(path("rirare.xm"));
    const ToolResult r = runTool(kCapture + " --data . --log log.tsv --seed 5 --key-at 10", folder);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0u, r.out.find(kitLineAsRead("could not open"))) << r.out;
    const std::vector<LogLine> log = readLog(path("log.tsv"));
    const auto intro = framesOf(log, "intro");
    ASSERT_FALSE(intro.empty());
    EXPECT_NEAR(15000.0, log[intro.back()].ms, 1000.0 / 70.086 + 0.01);
    EXPECT_EQ(10u, framesOf(log, "main").size());
    for (const LogLine& l : log) ASSERT_EQ(0u, l.position);
}

// Songs that cannot end the intro or the main scene by themselves, as
// rirare.xm: refused (no song), cut short, or looping before order 2. Each
// run ends without a key given, with the credits and status 0.
TEST_F(DemoCapture, SongsThatCannotEndThePhasesStillEndTheRun) {
    const std::string fixtures = buildPaths::fixturesDir;
    const auto good = std::filesystem::file_size(kData + "/rirare.xm");
    const struct {
        const char* what;
        std::function<void()> make;
        bool introByTime;  // the intro ends after its 15 s, not at order 2
    } cases[] = {
        {"the song loops before order 2",
         [this, fixtures] {
             std::filesystem::copy_file(fixtures + "/fx-overflow.xm", path("rirare.xm"));
         },
         true},
        {"forged headers",
         [this, fixtures] {
             std::filesystem::copy_file(fixtures + "/header-walk-stall.xm", path("rirare.xm"));
         },
         true},
        {"not an XM file", [this] { std::ofstream(path("rirare.xm")) << "just some text\n"; },
         true},
        {"cut short by one byte",
         [this, good] {
             std::filesystem::copy_file(kData + "/rirare.xm", path("rirare.xm"));
             std::filesystem::resize_file(path("rirare.xm"), good - 1);
         },
         false},
        {"cut in half",
         [this, good] {
             std::filesystem::copy_file(kData + "/rirare.xm", path("rirare.xm"));
             std::filesystem::resize_file(path("rirare.xm"), good / 2);
         },
         false},  // libxmp plays what is there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path("rirare.xm"));
        c.make();
        const std::vector<LogLine> log = capture("--seed 2");
        const auto intro = framesOf(log, "intro");
        ASSERT_FALSE(intro.empty());
        const double introEndsMs = log[intro.back()].ms;
        if (c.introByTime) {
            EXPECT_NEAR(15000.0, introEndsMs, 1000.0 / 70.086 + 0.01);
        }
        EXPECT_GT(framesOf(log, "main").size(), 0u);
        EXPECT_EQ(64u, framesOf(log, "fade").size());
    }
}

// Archives the presentation cannot read cmap2.tga from: every draw from the
// pictures it could not load draws nothing, and the run ends as always.
TEST_F(DemoCapture, AnArchiveWithoutAUsableCmap2EndsWithTheCreditsAndStatus0) {
    const std::string fixtures = buildPaths::fixturesDir;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;  // a part of the line that names cmap2.tga's problem
    } cases[] = {
        {"gfx.pak missing", [this] { std::filesystem::remove(path("gfx.pak")); },
         "gfx.pak: every picture: cannot open the archive"},
        {"gfx.pak empty", [this] { std::filesystem::resize_file(path("gfx.pak"), 0); },
         "gfx.pak: every picture: the archive is empty"},
        {"index.dat empty", [this] { std::filesystem::resize_file(path("index.dat"), 0); },
         "gfx.pak: every picture: index.dat holds no entries"},
        {"gfx.pak cut in half",
         [this] {
             std::filesystem::resize_file(path("gfx.pak"),
                                          std::filesystem::file_size(path("gfx.pak")) / 2);
         },
         "cmap2.tga"},
        {"gfx.pak unreadable",
         [this] { std::filesystem::permissions(path("gfx.pak"), std::filesystem::perms::none); },
         "cannot open"},
        {"cmap2.tga 16 x 200",
         [this, fixtures] {
             for (const char* f : {"index.dat", "gfx.pak"})
                 std::filesystem::copy_file(fixtures + "/narrow-cmap2/" + f, path(f),
                                            std::filesystem::copy_options::overwrite_existing);
         },
         "cmap2.tga: the picture is 16 x 200; it must be 320 x 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        const bool unreadableHolds = false;  // Windows keeps only a read-only flag
#else
        const bool unreadableHolds = geteuid() != 0;  // root reads it anyway
#endif
        if (std::string(c.what) == "gfx.pak unreadable" && !unreadableHolds) {
            std::printf("(unreadable gfx.pak not tried: it would still be read)\n");
            continue;
        }
        std::filesystem::remove_all(path("gfx.pak"));
        std::filesystem::copy_file(kData + "/gfx.pak", path("gfx.pak"));
        std::filesystem::copy_file(kData + "/index.dat", path("index.dat"),
                                   std::filesystem::copy_options::overwrite_existing);
        c.make();
        const ToolResult r =
            runTool(kCapture + " --data . --force --log log.tsv --seed 1 --key-at 30", folder);
        std::error_code ignored;  // gfx.pak may be gone
        std::filesystem::permissions(path("gfx.pak"), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("4hour production, very weird.enjoy? :)\n"));
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        // One line for each problem: cmap2.tga, though loaded twice, is named once.
        std::size_t cmap2Lines = 0;
        for (std::size_t at = 0; (at = r.err.find("cmap2.tga", at)) != std::string::npos; ++at)
            ++cmap2Lines;
        if (r.err.find("every picture") != std::string::npos) {
            EXPECT_EQ(0u, cmap2Lines) << r.err;
            // That line, and the capture's own when the file is not there at all;
            // then the closing line.
            const bool gone =
                r.err.find("vornitch-capture: no gfx.pak in .; its pictures stay empty\n") == 0;
            EXPECT_EQ(gone ? 3 : 2, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
        } else {
            EXPECT_EQ(1u, cmap2Lines) << r.err;
        }
        const std::vector<LogLine> log = readLog(path("log.tsv"));
        EXPECT_EQ(30u, framesOf(log, "main").size());
        EXPECT_EQ(64u, framesOf(log, "fade").size());
    }
}

#ifndef _WIN32
// A FIFO with no writer in place of a data file used to hold open() for
// ever; then it was taken for a missing file, with a line that said so
// beside one that said it could not be opened, and status 0. Now anything
// but a file under a data file's name is named on one line before the run.
TEST_F(DemoCapture, ADataFileThatIsNotAFileIsRefusedOnOneLine) {
    const struct {
        const char* file;
        bool fifo;  // else a folder
        const char* kind;
    } cases[] = {
        {"index.dat", true, "a FIFO"},    {"gfx.pak", true, "a FIFO"},
        {"rirare.xm", true, "a FIFO"},    {"gfx.pak", false, "a folder"},
        {"rirare.xm", false, "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        copyDataFiles(kData, folder);
        std::filesystem::remove(path(c.file));
        if (c.fifo)
            ASSERT_EQ(0, mkfifo(path(c.file).c_str(), 0600));
        else
            std::filesystem::create_directory(path(c.file));
        // The bound only turns a hang into a failure here.
        const ToolResult r = runTool("timeout -s KILL 60 " + kCapture +
                                         " --data . --force --log log.tsv --seed 1 --key-at 30",
                                     folder);
        std::filesystem::remove(path(c.file));
        EXPECT_EQ(1, r.status) << r.err;
        EXPECT_EQ("vornitch-capture: cannot read ./" + std::string(c.file) + ": it is " + c.kind +
                      ", not a regular file\n",
                  r.err);
        EXPECT_EQ("", r.out) << "nothing was run";
        EXPECT_FALSE(std::filesystem::exists(path("log.tsv")));
    }
}
#endif

TEST_F(DemoCapture, VideoHoldsEachPictureForItsRefreshesAndKeepsTheSoundInStep) {
    if (runTool("command -v ffmpeg && command -v ffprobe", folder).status != 0)
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    // A second of intro (70 frames), then the 3.4 s still and the fade: 5.3 s
    // with the still held for its refreshes, under 2 s if it were one frame.
    const ToolResult r =
        runTool(kCapture + " --video demo.mp4 --seed 4 --intro-frames 70 --key-at 0", folder);
    ASSERT_EQ(0, r.status) << r.err;
    const ToolResult probe = runTool(
        "ffprobe -v error -show_entries stream=codec_type,duration,width,height -of csv=p=0 "
        "demo.mp4",
        folder);
    ASSERT_EQ(0, probe.status) << probe.err;
    double video = 0, audio = 0;
    std::istringstream lines(probe.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("video,1280,960,", 0) == 0) video = std::stod(line.substr(15));
        if (line.rfind("audio,", 0) == 0) audio = std::stod(line.substr(6));
    }
    EXPECT_GT(video, 5.0) << probe.out;
    EXPECT_NEAR(audio, video, 0.05) << "the still is held, so picture and sound end together";
    EXPECT_FALSE(std::filesystem::exists(path("demo.mp4.video.mkv")))
        << "no temporary files are left";
    EXPECT_FALSE(std::filesystem::exists(path("demo.mp4.audio.wav")));
}

TEST_F(DemoCapture, VideoWithoutFfmpegSaysSo) {
#ifdef _WIN32
    const std::string noPath = "set PATH=\\nonexistent&& ";
#else
    const std::string noPath = "PATH=/nonexistent ";
#endif
    const ToolResult r = runTool(noPath + kCapture + " --video demo.mp4", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("needs ffmpeg")) << r.err;
}

TEST_F(DemoCapture, BadOptionsAreRefusedOnOneLine) {
    for (const char* options :
         {"--every 0 --log x", "--seed -1 --log x", "--frobnicate", "--log", "--seed 1"}) {
        const ToolResult r = runTool(kCapture + " " + options, folder);
        EXPECT_EQ(2, r.status) << options;
        EXPECT_EQ(0u, r.err.find("vornitch-capture: ")) << options << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find("(--help lists the options)\n")) << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << options << ": " << r.err;
    }
    // No arguments at all (a double-click): the usage, on standard error.
    const ToolResult bare = runTool(kCapture, folder);
    EXPECT_EQ(2, bare.status);
    EXPECT_EQ(0u, bare.err.find("usage: vornitch-capture ")) << bare.err;
    const ToolResult help = runTool(kCapture + " --help", folder);
    EXPECT_EQ(0, help.status);
    EXPECT_NE(std::string::npos, help.out.find("--key-at N"));
}

}  // namespace
