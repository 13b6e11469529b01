// What the capture tool leaves behind when the run cannot go as planned:
// no song, a signal, a full disk, an encoder that dies, an output that
// cannot be made. Every file it has is finished and true; every problem is
// one line naming the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/png_io.h"
#include "test_support.h"

namespace {

const std::string kCapture = VORNITCH_CAPTURE_TOOL;
const std::string kData = VORNITCH_DATA_DIR;
const char* const kLastCredit = "4hour production, very weird.enjoy? :)\n";

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// Every line of the log whole: five fields, frames counted from 0.
void expectWholeLog(const std::string& path) {
    const std::string log = slurp(path);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ('\n', log.back()) << "the log ends with a whole line";
    std::istringstream lines(log);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ("frame\tms\tphase\tposition\tcrc32", line);
    for (std::uint64_t frame = 0; std::getline(lines, line); ++frame) {
        ASSERT_EQ(4, std::count(line.begin(), line.end(), '\t')) << line;
        ASSERT_EQ(std::to_string(frame), line.substr(0, line.find('\t')));
    }
}

// The header's sizes are what the file holds.
void expectTrueWav(const std::string& path) {
    const std::string wav = slurp(path);
    ASSERT_GE(wav.size(), 44u) << path;
    EXPECT_EQ(wav.size() - 44, le32(wav, 40)) << path;
    EXPECT_EQ(wav.size() - 8, le32(wav, 4)) << path;
}

std::vector<std::string> partialFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().string().find(".partial") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

class CaptureOutput : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData);
    }
    // An ffmpeg on PATH that ends at once with status 3.
    static std::string withDeadEncoder() {
        std::filesystem::create_directory("fake");
        const std::string script = "#!/bin/sh\nexit 3\n";
        writeFile("fake/ffmpeg", Bytes(script.begin(), script.end()));
        std::filesystem::permissions("fake/ffmpeg", std::filesystem::perms::owner_all);
        return "PATH=$PWD/fake:$PATH ";
    }
};

TEST_F(CaptureOutput, WithoutTheSongAKeyEndsTheMainSceneAfterAMinute) {
    std::filesystem::remove("rirare.xm");
    // The current folder serves only with every file; a folder named does with some.
    ToolResult r = runTool(kCapture + " --data . --log log.tsv --seed 5");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(
        "vornitch-capture: no rirare.xm in .; the run has no music\n"
        "vornitch-capture: ./rirare.xm: it cannot be opened\n"
        "vornitch-capture: no song is playing, so a key ends the main scene at its frame "
        "4206 (60 s in); --key-at N picks another frame\n",
        r.err);
    EXPECT_EQ(0u, r.out.find("could not open\r\n")) << "the system's own line, as it was";
    const std::string log = slurp("log.tsv");
    EXPECT_EQ(0u, log.find("# missing: rirare.xm\nframe\tms\t")) << "the header records it";
    std::size_t mainFrames = 0;
    for (std::size_t at = log.find("\tmain\t"); at != std::string::npos;
         at = log.find("\tmain\t", at + 1))
        ++mainFrames;
    EXPECT_EQ(4206u, mainFrames);
    EXPECT_NE(std::string::npos, r.out.find(kLastCredit));

    r = runTool(kCapture + " --data . --log log.tsv --seed 5 --key-at 10");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.err.find("a key ends the main scene"))
        << "--key-at chooses the frame";
}

struct StopCase {
    int signalNumber;
    int status;
};

TEST_F(CaptureOutput, ASignalStopsAtAFrameAndFinishesEveryFile) {
    for (const StopCase& c : {StopCase{SIGINT, 130}, StopCase{SIGTERM, 143}}) {
        std::filesystem::remove_all("out");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(kCapture.c_str(), kCapture.c_str(), "--out", "out", "--log", "log.tsv", "--seed",
                  "2", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Every frame is a PNG, so the run takes seconds: stop it in the middle.
        for (int i = 0; i < 2000 && !std::filesystem::exists("out/frame-000040.png"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, c.signalNumber);
        int raw = 0;
        ASSERT_EQ(pid, waitpid(pid, &raw, 0));
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(c.status, WEXITSTATUS(raw)) << slurp("stdout.txt");
        EXPECT_NE(std::string::npos, slurp("stdout.txt").find(kLastCredit));

        expectWholeLog("log.tsv");
        expectTrueWav("out/audio.wav");
        EXPECT_EQ(std::vector<std::string>{}, partialFiles("out"));
        std::size_t pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator("out")) {
            if (entry.path().extension() != ".png") continue;
            ++pngs;
            RgbImage image;
            std::string error;
            ASSERT_TRUE(readPng(entry.path().string(), image, error, 64000)) << error;
        }
        EXPECT_EQ(lineCount(slurp("log.tsv")) - 1, pngs) << "one whole PNG per frame logged";
        EXPECT_LT(pngs, 3000u) << "stopped before its end";
    }
}

struct RefusedOutput {
    const char* options;
    const char* line;
};

TEST_F(CaptureOutput, AnOutputThatCannotBeMadeIsRefusedBeforeTheRun) {
    std::filesystem::create_directory("folder.mp4");
    const std::string encoder = withDeadEncoder();  // never started: all is refused first
    const RefusedOutput cases[] = {
        {"--video missing/v.mp4", "cannot create missing/v.mp4: No such file or directory"},
        {"--video folder.mp4", "cannot create folder.mp4: it is a folder"},
        {"--out /proc/vornitch-test", "cannot create /proc/vornitch-test: "},
        {"--out /proc/self", "cannot create /proc/self/audio.wav: "},  // a folder we cannot write
        {"--log missing/log.tsv", "cannot create missing/log.tsv: No such file or directory"},
        {"--log /dev/full", "cannot write /dev/full: No space left on device"},
        {"--out out --log missing/log.tsv", "cannot create missing/log.tsv"},
    };
    for (const RefusedOutput& c : cases) {
        const ToolResult r = runTool(encoder + kCapture + " " + c.options);
        EXPECT_EQ(1, r.status) << c.options;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-capture: ") + c.line))
            << c.options << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << c.options << ": " << r.err;
        EXPECT_EQ("", r.out) << c.options << ": the run never started";
    }
    EXPECT_FALSE(std::filesystem::exists("out/audio.wav")) << "nothing half-made is left";
}

struct FailedWrite {
    const char* fullFile;  // made a link to /dev/full
    const char* line;
};

TEST_F(CaptureOutput, AWriteErrorNamesTheFileAndTheRunStopsWithEveryOtherFileWhole) {
    const FailedWrite cases[] = {
        {"out/audio.wav", "cannot write out/audio.wav: No space left on device"},
        {"out/frame-000000.png.partial",
         "cannot write out/frame-000000.png: No space left on device"},
    };
    for (const FailedWrite& c : cases) {
        std::filesystem::remove_all("out");
        std::filesystem::create_directory("out");
        std::filesystem::create_symlink("/dev/full", c.fullFile);
        const ToolResult r = runTool(kCapture + " --out out --every 1000 --log log.tsv --seed 1");
        EXPECT_EQ(1, r.status) << c.fullFile;
        EXPECT_EQ("vornitch-capture: " + std::string(c.line) + "\n", r.err) << c.fullFile;
        EXPECT_NE(std::string::npos, r.out.find(kLastCredit)) << c.fullFile;
        expectWholeLog("log.tsv");
        EXPECT_LT(lineCount(slurp("log.tsv")), 1000u) << c.fullFile << ": the run stopped";
        EXPECT_EQ(std::vector<std::string>{}, partialFiles("out")) << c.fullFile;
        const bool pngFailed = std::string(c.fullFile).find(".png") != std::string::npos;
        if (pngFailed) {
            EXPECT_FALSE(std::filesystem::exists("out/frame-000000.png"));
            expectTrueWav("out/audio.wav");
        } else {
            RgbImage image;
            std::string error;
            EXPECT_TRUE(readPng("out/frame-000000.png", image, error, 64000)) << error;
        }
    }
}

TEST_F(CaptureOutput, AnEncoderThatEndsEarlyIsReportedNotASigpipe) {
    const ToolResult r = runTool(withDeadEncoder() + kCapture + " --video v.mp4 --seed 1");
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(
        "vornitch-capture: ffmpeg, encoding v.mp4, ended before the last frame (exit "
        "status 3); no video is written\n",
        r.err);
    EXPECT_NE(std::string::npos, r.out.find(kLastCredit));
    for (const char* left : {"v.mp4", "v.mp4.video.mkv", "v.mp4.audio.wav"})
        EXPECT_FALSE(std::filesystem::exists(left)) << left;
}

}  // namespace
