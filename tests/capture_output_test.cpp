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
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;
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
        copyDataFiles(kData, folder);
    }
    // An ffmpeg first on PATH that runs `body`; the PATH setting for the shell
    // runTool starts in `folder`.
    std::string withFakeEncoder(const std::string& body) const {
        std::filesystem::create_directory(path("fake"));
        const std::string script = "#!/bin/sh\n" + body + "\n";
        writeFile(path("fake/ffmpeg"), Bytes(script.begin(), script.end()));
        std::filesystem::permissions(path("fake/ffmpeg"), std::filesystem::perms::owner_all);
        return "PATH=$PWD/fake:$PATH ";
    }
    // An ffmpeg that ends at once with status 3.
    std::string withDeadEncoder() const { return withFakeEncoder("exit 3"); }

    // The capture started with `args` and the data in `folder` (what it
    // prints in stdout.txt there), PATH set to `searchPath` if one is given;
    // its pid. It runs in this process's current folder, so every path in
    // `args` is whole.
    pid_t startCapture(const std::vector<std::string>& args,
                       const std::string& searchPath = "") const {
        const std::string printed = path("stdout.txt");
        std::vector<std::string> words = {kCapture, "--data", folder.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            if (!searchPath.empty()) setenv("PATH", searchPath.c_str(), 1);
            execv(kCapture.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }
};

// Every name in `dir` that begins with `stem`.
std::vector<std::string> namesStarting(const std::filesystem::path& dir, const std::string& stem) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(stem, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

void waitFor(const std::string& file) {
    for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Gone, or ended and waiting only to be reaped.
bool processEnded(const std::string& pid) {
    const std::string stat = slurp("/proc/" + pid + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

TEST_F(CaptureOutput, WithoutTheSongAKeyEndsTheMainSceneAfterAMinute) {
    std::filesystem::remove(path("rirare.xm"));
    // The current folder serves only with every file; a folder named does with some.
    ToolResult r = runTool(kCapture + " --data . --log log.tsv --seed 5", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(
        "vornitch-capture: no rirare.xm in .; the run has no music\n"
        "vornitch-capture: ./rirare.xm: it cannot be opened\n"
        "vornitch-capture: no song is playing, so a key ends the main scene at its frame "
        "4206 (60 s in); --key-at N picks another frame\n",
        r.err);
    EXPECT_EQ(0u, r.out.find(kitLineAsRead("could not open")))
        << "the system's own line, as it was";
    const std::string log = slurp(path("log.tsv"));
    EXPECT_EQ(0u, log.find("# missing: rirare.xm\nframe\tms\t")) << "the header records it";
    std::size_t mainFrames = 0;
    for (std::size_t at = log.find("\tmain\t"); at != std::string::npos;
         at = log.find("\tmain\t", at + 1))
        ++mainFrames;
    EXPECT_EQ(4206u, mainFrames);
    EXPECT_NE(std::string::npos, r.out.find(kLastCredit));

    r = runTool(kCapture + " --data . --log log.tsv --seed 5 --key-at 10", folder);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.err.find("a key ends the main scene"))
        << "--key-at chooses the frame";
}

struct StopCase {
    int signalNumber;
    int status;
};

TEST_F(CaptureOutput, ASignalStopsAtAFrameAndFinishesEveryFile) {
    for (const StopCase& c :
         {StopCase{SIGINT, 130}, StopCase{SIGTERM, 143}, StopCase{SIGHUP, 129}}) {
        std::filesystem::remove_all(path("out"));
        const pid_t pid =
            startCapture({"--out", path("out"), "--log", path("log.tsv"), "--seed", "2"});
        ASSERT_GE(pid, 0);
        // Every frame is a PNG, so the run takes seconds: stop it in the middle.
        waitFor(path("out/frame-000040.png"));
        kill(pid, c.signalNumber);
        int raw = 0;
        ASSERT_EQ(pid, waitpid(pid, &raw, 0));
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(c.status, WEXITSTATUS(raw)) << slurp(path("stdout.txt"));
        EXPECT_NE(std::string::npos, slurp(path("stdout.txt")).find(kLastCredit));

        expectWholeLog(path("log.tsv"));
        expectTrueWav(path("out/audio.wav"));
        EXPECT_EQ(std::vector<std::string>{}, partialFiles(path("out")));
        std::size_t pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
            if (entry.path().extension() != ".png") continue;
            ++pngs;
            RgbImage image;
            std::string error;
            ASSERT_TRUE(readPng(entry.path().string(), image, error, 64000)) << error;
        }
        EXPECT_EQ(lineCount(slurp(path("log.tsv"))) - 1, pngs) << "one whole PNG per frame logged";
        EXPECT_LT(pngs, 3000u) << "stopped before its end";
    }
}

// Killed outright, the run finishes nothing: what it leaves under its own
// names are only whole frames, never a log or soundtrack cut short.
TEST_F(CaptureOutput, AKilledRunLeavesNoFileThatClaimsToBeComplete) {
    const pid_t pid = startCapture({"--out", path("out"), "--log", path("log.tsv"), "--seed", "2"});
    ASSERT_GE(pid, 0);
    waitFor(path("out/frame-000040.png"));
    kill(pid, SIGKILL);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    EXPECT_TRUE(std::filesystem::exists(path("log.tsv.partial"))) << "killed in the middle";
    EXPECT_FALSE(std::filesystem::exists(path("log.tsv")));
    EXPECT_FALSE(std::filesystem::exists(path("out/audio.wav")));
    for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
        if (entry.path().extension() != ".png") continue;
        RgbImage image;
        std::string error;
        EXPECT_TRUE(readPng(entry.path().string(), image, error, 64000)) << error;
    }
}

struct RefusedOutput {
    const char* options;
    const char* line;
};

TEST_F(CaptureOutput, AnOutputThatCannotBeMadeIsRefusedBeforeTheRun) {
    std::filesystem::create_directory(path("folder.mp4"));
    writeFile(path("elsewhere.txt"), {'k', 'e', 'e', 'p'});
    std::filesystem::create_symlink("elsewhere.txt", path("link.tsv"));
    std::filesystem::create_symlink("/dev/full", path("full.mp4"));
    // the song by another name
    std::filesystem::create_hard_link(path("rirare.xm"), path("song-too.xm"));
    std::filesystem::create_directories(path("linked"));
    std::filesystem::create_hard_link(path("gfx.pak"), path("linked/audio.wav"));
    std::filesystem::create_directories(path("old"));
    writeFile(path("old/frame-000000.png"), {1});
    writeFile(path("old/frame-000001.png"), {1});
    const std::string song = slurp(path("rirare.xm"));
    const std::string encoder = withDeadEncoder();  // never started: all is refused first
    const RefusedOutput cases[] = {
        {"--video missing/v.mp4", "cannot create missing/v.mp4: No such file or directory"},
        {"--video folder.mp4", "cannot write folder.mp4: it is a folder"},
        {"--video full.mp4", "cannot write full.mp4: it is a symbolic link"},
        {"--out /proc/vornitch-test", "cannot create /proc/vornitch-test: "},
        {"--out /proc/self", "cannot create /proc/self/audio.wav: "},  // a folder we cannot write
        {"--log missing/log.tsv", "cannot create missing/log.tsv: No such file or directory"},
        {"--log /dev/full", "cannot write /dev/full: it is not a regular file"},
        {"--log link.tsv", "cannot write link.tsv: it is a symbolic link"},
        {"--log rirare.xm", "cannot write rirare.xm: it is the data file "},
        {"--log song-too.xm", "cannot write song-too.xm: it is the data file "},
        {"--out linked", "cannot write linked/audio.wav: it is the data file "},
        {"--out old", "old already holds 2 frames of another run; --force removes them first"},
        {"--out out --log missing/log.tsv", "cannot create missing/log.tsv"},
    };
    for (const RefusedOutput& c : cases) {
        const ToolResult r = runTool(encoder + kCapture + " " + c.options, folder);
        EXPECT_EQ(1, r.status) << c.options;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-capture: ") + c.line))
            << c.options << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << c.options << ": " << r.err;
        EXPECT_EQ("", r.out) << c.options << ": the run never started";
    }
    EXPECT_FALSE(std::filesystem::exists(path("out/audio.wav"))) << "nothing half-made is left";
    EXPECT_EQ(std::vector<std::string>{}, partialFiles(folder.string()));
    EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v."));
    EXPECT_EQ(song, slurp(path("rirare.xm")));
    EXPECT_EQ("keep", slurp(path("elsewhere.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("old/frame-000001.png")));
}

// A rerun into the same folder with --force holds this run's frames only.
TEST_F(CaptureOutput, ForceRemovesTheFramesOfAnotherRunFirst) {
    std::filesystem::create_directories(path("out"));
    writeFile(path("elsewhere.png"), {1});
    std::filesystem::create_symlink("../elsewhere.png", path("out/frame-999999.png"));
    writeFile(path("out/frame-000500.png"), {1});
    writeFile(path("out/notes.txt"), {1});
    const ToolResult r = runTool(
        kCapture + " --out out --force --every 1000 --key-at 0 --seed 1 --log log.tsv", folder);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(path("out")))
        if (entry.path().extension() == ".png") frames.push_back(entry.path().filename().string());
    std::sort(frames.begin(), frames.end());
    std::vector<std::string> logged;
    for (std::size_t frame = 0; frame < lineCount(slurp(path("log.tsv"))) - 1; frame += 1000) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06zu.png", frame);
        logged.push_back(name);
    }
    EXPECT_EQ(logged, frames);
    EXPECT_TRUE(std::filesystem::exists(path("out/notes.txt"))) << "only frames are removed";
    EXPECT_EQ(std::string(1, '\1'), slurp(path("elsewhere.png")))
        << "a link goes, not what it names";
}

struct FailedWrite {
    const char* setup;  // a shell prefix that makes one write fail
    const char* failing;
    const char* line;
};

TEST_F(CaptureOutput, AWriteErrorNamesTheFileAndTheRunStopsWithEveryOtherFileWhole) {
    const FailedWrite cases[] = {
        // No file may grow past 1 MiB: the soundtrack is the first to reach it.
        {"ulimit -f 2048; trap '' XFSZ; ", "out/audio.wav",
         "cannot write out/audio.wav: File too large"},
        {"mkdir -p out/frame-000000.png.partial/in-the-way; ", "out/frame-000000.png",
         "cannot create out/frame-000000.png: File exists"},
    };
    for (const FailedWrite& c : cases) {
        std::filesystem::remove_all(path("out"));
        const ToolResult r = runTool(
            std::string(c.setup) + kCapture + " --out out --every 1000 --log log.tsv --seed 1",
            folder);
        EXPECT_EQ(1, r.status) << c.failing;
        EXPECT_EQ("vornitch-capture: " + std::string(c.line) + "\n", r.err) << c.failing;
        EXPECT_NE(std::string::npos, r.out.find(kLastCredit)) << c.failing;
        expectWholeLog(path("log.tsv"));
        EXPECT_LT(lineCount(slurp(path("log.tsv"))), 1000u) << c.failing << ": the run stopped";
        EXPECT_FALSE(std::filesystem::exists(path(c.failing))) << "what failed is not left";
        std::filesystem::remove_all(path("out/frame-000000.png.partial"));
        EXPECT_EQ(std::vector<std::string>{}, partialFiles(path("out"))) << c.failing;
        const bool pngFailed = std::string(c.failing).find(".png") != std::string::npos;
        if (pngFailed) {
            expectTrueWav(path("out/audio.wav"));
        } else {
            RgbImage image;
            std::string error;
            EXPECT_TRUE(readPng(path("out/frame-000000.png"), image, error, 64000)) << error;
        }
    }
}

// What links planted in the output folder lead to is never written: a link
// under a temporary name is replaced, one under an output's name refused.
TEST_F(CaptureOutput, LinksInTheOutputFolderAreNeverWrittenThrough) {
    writeFile(path("outside"), {'o', 'k'});
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_symlink("../outside", path("out/audio.wav.partial"));
    std::filesystem::create_symlink("../outside", path("out/frame-000000.png.partial"));
    std::filesystem::create_symlink("outside", path("log.tsv.partial"));
    ToolResult r =
        runTool(kCapture + " --out out --every 1000 --key-at 0 --seed 1 --log log.tsv", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("ok", slurp(path("outside")));
    expectTrueWav(path("out/audio.wav"));
    expectWholeLog(path("log.tsv"));
    EXPECT_FALSE(std::filesystem::is_symlink(path("out/audio.wav")));

    std::filesystem::remove_all(path("out"));
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_symlink("../outside", path("out/audio.wav"));
    r = runTool(kCapture + " --out out --every 1000 --key-at 0 --seed 1", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vornitch-capture: cannot write out/audio.wav: it is a symbolic link\n", r.err);
    EXPECT_EQ("ok", slurp(path("outside")));
}

struct BadEncoder {
    const char* script;
    const char* line;
};

TEST_F(CaptureOutput, AnEncoderThatFailsIsReportedAndLeavesNoVideo) {
    const BadEncoder cases[] = {
        {"exit 3",
         "ffmpeg, encoding v.mp4, ended before the last frame (exit status 3); no video is "
         "written"},
        {"cat > /dev/null; exit 0", "ffmpeg wrote no video for v.mp4"},
    };
    for (const BadEncoder& c : cases) {
        const ToolResult r = runTool(withFakeEncoder(c.script) + kCapture +
                                         " --video v.mp4 --intro-frames 70 --key-at 0 --seed 1",
                                     folder);
        EXPECT_EQ(1, r.status) << c.script << ": " << r.err;
        EXPECT_EQ("vornitch-capture: " + std::string(c.line) + "\n", r.err) << c.script;
        EXPECT_NE(std::string::npos, r.out.find(kLastCredit));
        EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v.mp4")) << c.script;
    }
}

// An encoder that never reads: the run still stops on the first signal,
// ends the encoder's whole process group and leaves nothing of the video.
TEST_F(CaptureOutput, AStuckEncoderIsEndedOnASignal) {
    const std::string pidsFile = "'" + path("encoder.pids") + "'";
    withFakeEncoder("echo $$ > " + pidsFile + "; sleep 1000 & echo $! >> " + pidsFile + "; wait");
    const std::string video = path("v.mp4");
    const pid_t pid = startCapture({"--video", video, "--seed", "1"},
                                   (folder / "fake").string() + ":" + std::getenv("PATH"));
    ASSERT_GE(pid, 0);
    waitFor(path("encoder.pids"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its pipe is full by now
    kill(pid, SIGTERM);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(1, WEXITSTATUS(raw));
    EXPECT_NE(std::string::npos,
              slurp(path("stdout.txt"))
                  .find("vornitch-capture: ffmpeg, encoding " + video +
                        ", stopped taking frames and was ended; no video is written\n"))
        << slurp(path("stdout.txt"));
    std::istringstream pids(slurp(path("encoder.pids")));
    std::string encoderPid;
    int ended = 0;
    while (pids >> encoderPid) {
        EXPECT_TRUE(processEnded(encoderPid)) << encoderPid;
        ++ended;
    }
    EXPECT_EQ(2, ended) << "the script and what it started";
    EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v.mp4"));
}

}  // namespace
