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
#include "xwd_screenshot.h"

namespace {

using namespace std::chrono_literals;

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
            setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);  // no settings of the user's
            unsetenv("WAYLAND_DISPLAY");
            // --exact: no notice before the run (calm_notice_test.cpp).
            execl(VORNITCH_PROGRAM, VORNITCH_PROGRAM, "ignored-argument", "--exact",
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

}  // namespace
