// The real program in a real window under a private X server, with the
// quiet sound device: it shows frames, a key press ends the main scene,
// and it ends with the credit lines and status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "env_var.h"
#include "media/crc32.h"
#include "media/frame_scale.h"
#include "media/png_io.h"
#include "test_support.h"
#include "xm_songs.h"
#include "xvfb_server.h"
#include "xwd_screenshot.h"

namespace {

using namespace std::chrono_literals;

const char* const kCredits =
    "Vornitch. 7June1999,6:15am\nCode.Gfx.Idea.Krovan/Glimmerfen\nMusic.Gfx.Idea.Orvashe/Plenk\n\n"
    "4hour production, very weird.enjoy? :)\n";

// Starts the program on a folder with the default data, on a private X
// server, with no terminal and no sound output (so the quiet device).
class LiveProgram : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // An 800 x 600 screen: a 640 x 480 window, which the software
        // renderer here draws at a quarter of the cost of 1280 x 960.
        if (!server_.start("800x600x24", true))
            GTEST_SKIP() << "no X server for the smoke test: " << server_.error();
        if (runTool("command -v xdotool && command -v xwd", folder).status != 0)
            GTEST_SKIP() << "xdotool and xwd (Debian packages xdotool, x11-apps) are needed to "
                            "drive the window";
        copyDataFiles(buildPaths::dataDir, folder);
    }
    // Starts the program with `args` and waits for its window.
    void startProgram(const std::vector<std::string>& args) {
        // --exact: no notice before the run (calm_notice_test.cpp).
        std::vector<char*> argv = {const_cast<char*>(buildPaths::program),
                                   const_cast<char*>("--exact")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string out = path("out.txt"), err = path("err.txt");
        child_ = fork();
        if (child_ == 0) {
            if (freopen(out.c_str(), "w", stdout) == nullptr ||
                freopen(err.c_str(), "w", stderr) == nullptr ||
                freopen("/dev/null", "r", stdin) == nullptr)
                _exit(126);
            setenv("VORNITCH_DATA", folder.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "none", 1);
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // no settings of the user's
            if (checkLeaks()) {
                setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
                setenv("LSAN_OPTIONS",
                       (std::string("suppressions=") + buildPaths::leakSuppressions).c_str(), 1);
            }
            unsetenv("WAYLAND_DISPLAY");
            execv(buildPaths::program, argv.data());
            _exit(127);
        }
        bool windowUp = false;
        for (int i = 0; i < 100 && !windowUp; ++i) {
            windowUp = runTool("xdotool search --name '^Vornitch$'", folder).status == 0;
            if (!windowUp) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(windowUp) << slurp(path("err.txt"));
    }
    void TearDown() override {
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, WNOHANG) == 0) {
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
        }
        server_.stop();
        TempFolderTest::TearDown();
    }
    // LeakSanitizer on in the program, but for what the system's display
    // libraries keep (display_leaks.supp); off by default, as the libraries
    // under a real X server keep more that a normal close does not free.
    virtual bool checkLeaks() const { return false; }
    bool finished(int& status, std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Waits until the window shows the intro's picture (the window is black
    // until the first frame comes); false if it did not within 10 s, the
    // intro lasting 11.5 s.
    bool introShown() const {
        return waitForScreen(folder, 10000ms,
                             [](const auto& now) { return litBytes(now) >= kIntroLitBytes; })
            .shown;
    }
    // Lit bytes of the screen that only a picture gives, even the intro's
    // small one at its darkest few frames.
    static constexpr std::size_t kIntroLitBytes = 2000;
    XvfbServer server_;
    pid_t child_ = -1;
};

TEST_F(LiveProgram, ShowsFramesEndsOnAKeyAndPrintsTheCredits) {
    ASSERT_NO_FATAL_FAILURE(startProgram({"ignored-argument"}));
    int status = 0;
    // The intro lasts until the song's third order entry, 11.5 s; then the
    // main scene moves on every frame.
    ASSERT_FALSE(finished(status, 13000ms)) << "ended early: " << slurp(path("err.txt"));
    const std::vector<std::uint8_t> first = screenshot(folder);
    EXPECT_GT(litBytes(first), 100000u) << "the window shows a picture";
    EXPECT_TRUE(waitForScreen(folder, 10000ms, [&](const auto& now) { return now != first; }).shown)
        << "and it moves";

    runTool("xdotool search --name '^Vornitch$' windowfocus --sync key a", folder);
    ASSERT_TRUE(finished(status, 15000ms)) << "the key did not end the main scene";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0u, slurp(path("out.txt")).find(kCredits));
}

TEST_F(LiveProgram, CtrlCDuringTheIntroRunsTheWholeShutdown) {
    ASSERT_NO_FATAL_FAILURE(startProgram({"ignored-argument"}));
    ASSERT_TRUE(introShown()) << slurp(path("err.txt"));
    kill(child_, SIGINT);
    int status = 0;
    ASSERT_TRUE(finished(status, 5000ms)) << "no prompt end after Ctrl+C";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0u, slurp(path("out.txt")).find(kCredits));
}

// The CRC-32 column of a log, frame by frame, with the phase beside it.
std::vector<std::string> crcsOf(const std::string& log) {
    std::vector<std::string> frames;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;  // the header
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        if (fields.size() == 5) frames.push_back(fields[2] + " " + fields[4]);
    }
    return frames;
}

// The 320 x 200 frame a sharp 1280 x 960 picture was scaled from, as 5:6:5
// pixels: read off the output rows and columns that sample one source row or
// column alone (every source row and column has some). Empty if there are none.
std::vector<std::uint16_t> frameUnder(const RgbImage& shown) {
    auto pureTaps = [](int sourceSize, int outputSize) {
        std::vector<int> outputOf(static_cast<std::size_t>(sourceSize), -1);
        const std::vector<ScaleTap> taps = scaleTaps(sourceSize, outputSize, DisplayScaling::Sharp);
        for (int i = 0; i < outputSize; ++i) {
            const ScaleTap& tap = taps[static_cast<std::size_t>(i)];
            if (tap.secondWeight == 0 || tap.first == tap.second)
                outputOf[static_cast<std::size_t>(tap.first)] = i;
        }
        return outputOf;
    };
    const std::vector<int> columns = pureTaps(320, 1280), rows = pureTaps(200, 960);
    if (std::count(columns.begin(), columns.end(), -1) + std::count(rows.begin(), rows.end(), -1) >
        0)
        return {};
    std::vector<std::uint16_t> pixels(320 * 200);
    for (std::size_t y = 0; y < 200; ++y)
        for (std::size_t x = 0; x < 320; ++x) {
            const std::uint8_t* rgb = &shown.rgb[(static_cast<std::size_t>(rows[y]) * 1280 +
                                                  static_cast<std::size_t>(columns[x])) *
                                                 3];
            pixels[y * 320 + x] =
                static_cast<std::uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
        }
    return pixels;
}

// F12 is the screenshot key, not a key: the PNG in $XDG_PICTURES_DIR is
// exactly the sharp 1280 x 960 picture of a main-scene frame the run
// presented (its CRC in the live log), one line names it, the main scene
// goes on until a key ends it.
TEST_F(LiveProgram, F12SavesTheFrameOnScreenAndTheMainSceneGoesOn) {
    // A song whose intro ends at 3.8 s (order 2, orders of 1.9 s), and its
    // main scene 9.6 s later (into order 7).
    writeFile(path("rirare.xm"), writeXm(simpleSong(3, 16, {0, 1, 2, 1, 2, 1, 2, 1})));
    const std::filesystem::path pictures = folder / "pictures";
    std::filesystem::create_directory(pictures);
    setEnvVar("XDG_PICTURES_DIR", pictures.c_str());
    startProgram({"--seed", "5", "--log", path("live.tsv")});
    unsetEnvVar("XDG_PICTURES_DIR");
    if (HasFatalFailure()) return;
    int status = 0;
    ASSERT_FALSE(finished(status, 5500ms)) << "ended early: " << slurp(path("err.txt"));
    runTool("xdotool search --name '^Vornitch$' windowfocus --sync key F12", folder);
    std::vector<std::filesystem::path> saved;
    for (int i = 0; i < 50 && saved.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        for (const auto& entry : std::filesystem::directory_iterator(pictures))
            if (entry.path().extension() == ".png") saved.push_back(entry.path());
    }
    ASSERT_EQ(1u, saved.size()) << slurp(path("err.txt"));
    // (The log is written in blocks of a few kilobytes: 2 s fill more than one.
    // It has its name once it is whole, at the end.)
    const std::size_t framesThen = crcsOf(slurp(path("live.tsv.partial"))).size();
    ASSERT_FALSE(finished(status, 2000ms)) << "F12 ended the run: " << slurp(path("err.txt"));
    const std::vector<std::string> later = crcsOf(slurp(path("live.tsv.partial")));
    ASSERT_GT(later.size(), framesThen);
    EXPECT_EQ(0u, later.back().find("main ")) << "F12 did not end the main scene";

    runTool("xdotool search --name '^Vornitch$' windowfocus --sync key a", folder);
    ASSERT_TRUE(finished(status, 15000ms)) << "the key did not end the main scene";
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string err = slurp(path("err.txt"));
    EXPECT_NE(std::string::npos,
              err.find("vornitch: screenshot saved as " + saved[0].string() + "\n"))
        << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;

    RgbImage shown;
    std::string error;
    ASSERT_TRUE(readPng(saved[0].string(), shown, error, 1u << 24)) << error;
    ASSERT_EQ(1280, shown.width);
    ASSERT_EQ(960, shown.height);
    const std::vector<std::uint16_t> frame = frameUnder(shown);
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(shapedFrame(frame.data(), FrameShape{1280, 960, DisplayScaling::Sharp}).rgb ==
                shown.rgb)
        << "the PNG is the sharp scaling of a 320 x 200 frame";
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", crc32Of(frame.data(), 128000));
    const std::vector<std::string> logged = crcsOf(slurp(path("live.tsv")));
    EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), std::string("main ") + crc))
        << "that frame was presented in the main scene: " << crc;
}

// Watch, then capture exactly that: the command the program prints after
// its credits captures every frame it showed, the same frame for frame,
// whether a key ended the main scene (at a moment no one chose: the intro
// or the main scene) or the song did.
TEST_F(LiveProgram, ThePrintedCommandCapturesTheFramesThatWereShown) {
    // A short song, so that the run it ends is short: orders of 1.44 s, the
    // intro to order 2 (2.9 s in), the main scene into order 7 (10.2 s). The
    // key comes after 1.5 s at the soonest: over 100 frames to compare.
    writeFile(path("rirare.xm"), writeXm(simpleSong(3, 12, {0, 1, 2, 1, 2, 1, 2, 1})));
    std::random_device entropy;
    const int keyAfterMs = std::uniform_int_distribution<int>(1500, 9500)(entropy);
    for (const int keyMs : {keyAfterMs, -1}) {
        SCOPED_TRACE(keyMs < 0 ? "no key: the song ends the main scene"
                               : "a key " + std::to_string(keyMs) + " ms in");
        // Neither program replaces a log of an earlier run.
        std::filesystem::remove(path("live.tsv"));
        std::filesystem::remove(path("captured.tsv"));
        ASSERT_NO_FATAL_FAILURE(startProgram({"--seed", "77", "--log", path("live.tsv")}));
        int status = 0;
        if (keyMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyMs));
            runTool("xdotool search --name '^Vornitch$' windowfocus --sync key a", folder);
        }
        ASSERT_TRUE(finished(status, 30000ms)) << slurp(path("err.txt"));
        EXPECT_EQ(0, WEXITSTATUS(status)) << slurp(path("err.txt"));
        const std::string out = slurp(path("out.txt"));
        ASSERT_EQ(0u, out.find(kCredits)) << out;
        std::string command = out.substr(std::string(kCredits).size());
        while (!command.empty() && (command.front() == '\n')) command.erase(0, 1);
        while (!command.empty() && command.back() == '\n') command.pop_back();
        ASSERT_EQ(0u, command.find("vornitch-capture --seed 77 --intro-frames ")) << command;
        EXPECT_NE(std::string::npos, command.find(" --main-frames ")) << command;
        const ToolResult capture =
            runTool(buildPaths::captureTool + command.substr(std::strlen("vornitch-capture")) +
                        " --log captured.tsv",
                    folder);
        ASSERT_EQ(0, capture.status) << command << ": " << capture.err;
        const std::vector<std::string> live = crcsOf(slurp(path("live.tsv")));
        const std::vector<std::string> captured = crcsOf(slurp(path("captured.tsv")));
        ASSERT_GT(live.size(), 100u);
        EXPECT_EQ(live.size(), captured.size()) << command;
        for (std::size_t i = 0; i < std::min(live.size(), captured.size()); ++i)
            ASSERT_EQ(live[i], captured[i]) << "frame " << i << " of " << command;
    }
}

// The X connection lost under a running presentation: Xlib used to end the
// process on the window's thread while the presentation's thread still
// copied frames into freed memory (AddressSanitizer: heap-use-after-free),
// and no credits came. Now the run ends as on a close, and the sanitizers
// (in the sanitizer build) have nothing to report, leaks included.
class LiveProgramLosingItsDisplay : public LiveProgram {
   protected:
    bool checkLeaks() const override { return true; }
    void expectTheRunEndsAsOnAClose(
        const char* line = "vornitch: the connection to the X server was lost\n") {
        int status = 0;
        ASSERT_TRUE(finished(status, 20000ms)) << "still running: " << slurp(path("err.txt"));
        EXPECT_TRUE(WIFEXITED(status)) << slurp(path("err.txt"));
        EXPECT_EQ(0, WEXITSTATUS(status)) << slurp(path("err.txt"));
        EXPECT_EQ(0u, slurp(path("out.txt")).find(kCredits))
            << slurp(path("out.txt")) << slurp(path("err.txt"));
        const std::string err = slurp(path("err.txt"));
        EXPECT_NE(std::string::npos, err.find(line)) << err;
        EXPECT_EQ(std::string::npos, err.find("X Error of failed request")) << err;
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                   "WARNING: ThreadSanitizer", "runtime error"})
            EXPECT_EQ(std::string::npos, err.find(report)) << err;
    }
};

TEST_F(LiveProgramLosingItsDisplay, TheXServerKilledEndsTheRunAsACloseDoes) {
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_TRUE(introShown()) << "frames on their way to the window";
    server_.stop();
    expectTheRunEndsAsOnAClose();
}

TEST_F(LiveProgramLosingItsDisplay, TheClientKilledOffTheServerEndsTheRunAsACloseDoes) {
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_TRUE(introShown());
    ASSERT_EQ(0, runTool("xdotool search --name '^Vornitch$' windowkill", folder).status);
    expectTheRunEndsAsOnAClose();
}

// Another client destroys the window (a window manager's "destroy"): Xlib's
// own error handler printed its raw block and ended the process under the
// running presentation, without the credits (and AddressSanitizer saw the
// presentation use what that exit freed). Now it is a close, and like a
// close it ends SDL's video, after which the system's display libraries
// keep memory of their own: no leak check here, as in LiveProgram.
class LiveProgramLosingItsWindow : public LiveProgramLosingItsDisplay {
   protected:
    bool checkLeaks() const override { return false; }
};

TEST_F(LiveProgramLosingItsWindow, TheWindowDestroyedByAnotherClientEndsTheRunAsACloseDoes) {
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_TRUE(introShown());
    ASSERT_EQ(0, runTool("xdotool search --name '^Vornitch$' windowclose", folder).status);
    expectTheRunEndsAsOnAClose("vornitch: the window was destroyed by another program\n");
}

}  // namespace
