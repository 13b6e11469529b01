// The real program in a real window under a private X server, with the
// quiet sound device: it shows frames, a key press ends the main scene,
// and it ends with the credit lines and status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// The bytes of the root window's picture (xwd's pixel data).
std::vector<std::uint8_t> screenshot() {
    const ToolResult r = runTool("xwd -root -silent");
    const std::string& x = r.out;
    if (r.status != 0 || x.size() < 100) return {};
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(x[at]) << 24 | static_cast<unsigned char>(x[at + 1]) << 16 |
            static_cast<unsigned char>(x[at + 2]) << 8 | static_cast<unsigned char>(x[at + 3]));
    };
    const std::size_t start = be32(0) + static_cast<std::size_t>(be32(19 * 4)) * 12;
    if (start >= x.size()) return {};
    return std::vector<std::uint8_t>(x.begin() + static_cast<long>(start), x.end());
}

std::size_t litBytes(const std::vector<std::uint8_t>& pixels) {
    std::size_t lit = 0;
    for (std::uint8_t b : pixels) lit += b > 16 ? 1 : 0;
    return lit;
}

const char* const kCredits =
    "Vornitch. 7June1999,6:15am\nCode.Gfx.Idea.Krovan/Glimmerfen\nMusic.Gfx.Idea.Orvashe/Plenk\n\n"
    "4hour production, very weird.enjoy? :)\n";

// Starts the program in a folder with the default data, on a private X
// server, with no terminal and no sound output (so the quiet device).
class LiveProgram : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        if (!server_.start("1600x1200x24", true))
            GTEST_SKIP() << "no X server for the smoke test: " << server_.error();
        if (runTool("command -v xdotool && command -v xwd").status != 0)
            GTEST_SKIP() << "xdotool and xwd (Debian packages xdotool, x11-apps) are needed to "
                            "drive the window";
        copyDataFiles(VORNITCH_DATA_DIR);
        child_ = fork();
        if (child_ == 0) {
            if (freopen("out.txt", "w", stdout) == nullptr ||
                freopen("err.txt", "w", stderr) == nullptr ||
                freopen("/dev/null", "r", stdin) == nullptr)
                _exit(126);
            setenv("SDL_AUDIODRIVER", "none", 1);
            if (checkLeaks()) {
                setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
                setenv("LSAN_OPTIONS", "suppressions=" VORNITCH_LEAK_SUPPRESSIONS, 1);
            }
            unsetenv("WAYLAND_DISPLAY");
            execl(VORNITCH_PROGRAM, VORNITCH_PROGRAM, "ignored-argument",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        bool windowUp = false;
        for (int i = 0; i < 100 && !windowUp; ++i) {
            windowUp = runTool("xdotool search --name '^Vornitch$'").status == 0;
            if (!windowUp) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(windowUp) << slurp("err.txt");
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
    XvfbServer server_;
    pid_t child_ = -1;
};

TEST_F(LiveProgram, ShowsFramesEndsOnAKeyAndPrintsTheCredits) {
    int status = 0;
    // The intro lasts until the song's third order entry, 11.5 s; then the
    // main scene moves on every frame.
    ASSERT_FALSE(finished(status, 13000ms)) << "ended early: " << slurp("err.txt");
    const std::vector<std::uint8_t> first = screenshot();
    std::this_thread::sleep_for(300ms);
    const std::vector<std::uint8_t> second = screenshot();
    EXPECT_GT(litBytes(first), 100000u) << "the window shows a picture";
    EXPECT_NE(first, second) << "and it moves";

    runTool("xdotool search --name '^Vornitch$' windowfocus --sync key a");
    ASSERT_TRUE(finished(status, 15000ms)) << "the key did not end the main scene";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(kCredits, slurp("out.txt"));
}

TEST_F(LiveProgram, CtrlCDuringTheIntroRunsTheWholeShutdown) {
    std::this_thread::sleep_for(500ms);
    kill(child_, SIGINT);
    int status = 0;
    ASSERT_TRUE(finished(status, 5000ms)) << "no prompt end after Ctrl+C";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(kCredits, slurp("out.txt"));
}

// The X connection lost under a running presentation: Xlib used to end the
// process on the window's thread while the presentation's thread still
// copied frames into freed memory (AddressSanitizer: heap-use-after-free),
// and no credits came. Now the run ends as on a close, and the sanitizers
// (in the sanitizer build) have nothing to report, leaks included.
class LiveProgramLosingItsDisplay : public LiveProgram {
   protected:
    bool checkLeaks() const override { return true; }
    void expectTheRunEndsAsOnAClose() {
        int status = 0;
        ASSERT_TRUE(finished(status, 20000ms)) << "still running: " << slurp("err.txt");
        EXPECT_TRUE(WIFEXITED(status)) << slurp("err.txt");
        EXPECT_EQ(0, WEXITSTATUS(status)) << slurp("err.txt");
        EXPECT_EQ(kCredits, slurp("out.txt"));
        const std::string err = slurp("err.txt");
        EXPECT_NE(std::string::npos, err.find("the connection to the X server was lost")) << err;
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                   "WARNING: ThreadSanitizer", "runtime error"})
            EXPECT_EQ(std::string::npos, err.find(report)) << err;
    }
};

TEST_F(LiveProgramLosingItsDisplay, TheXServerKilledEndsTheRunAsACloseDoes) {
    std::this_thread::sleep_for(1500ms);  // frames on their way to the window
    server_.stop();
    expectTheRunEndsAsOnAClose();
}

TEST_F(LiveProgramLosingItsDisplay, TheClientKilledOffTheServerEndsTheRunAsACloseDoes) {
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(0, runTool("xdotool search --name '^Vornitch$' windowkill").status);
    expectTheRunEndsAsOnAClose();
}

}  // namespace
