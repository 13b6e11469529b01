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

#include "live_program.h"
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
        const std::string missing = windowToolsMissing();
        if (!missing.empty()) GTEST_SKIP() << missing;
        copyDataFiles(VORNITCH_DATA_DIR);
    }
    // Starts the program with `args` and waits for its window.
    void startProgram(const std::vector<std::string>& args) {
        // --exact: no notice before the run (calm_notice_test.cpp).
        std::vector<std::string> all = {"--exact"};
        all.insert(all.end(), args.begin(), args.end());
        child_ = startWithoutTerminal(VORNITCH_PROGRAM, all, dir_.string());
        ASSERT_TRUE(waitForWindow(child_)) << slurp("err.txt");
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
    ASSERT_NO_FATAL_FAILURE(startProgram({"ignored-argument"}));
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
    EXPECT_EQ(0u, slurp("out.txt").find(kCredits));
}

TEST_F(LiveProgram, CtrlCDuringTheIntroRunsTheWholeShutdown) {
    ASSERT_NO_FATAL_FAILURE(startProgram({"ignored-argument"}));
    std::this_thread::sleep_for(500ms);
    kill(child_, SIGINT);
    int status = 0;
    ASSERT_TRUE(finished(status, 5000ms)) << "no prompt end after Ctrl+C";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0u, slurp("out.txt").find(kCredits));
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

// Watch, then capture exactly that: the command the program prints after
// its credits captures every frame it showed, the same frame for frame,
// whether a key ended the main scene (at a moment no one chose: the intro
// or the main scene) or the song did.
TEST_F(LiveProgram, ThePrintedCommandCapturesTheFramesThatWereShown) {
    std::random_device entropy;
    const int keyAfterMs = std::uniform_int_distribution<int>(2000, 20000)(entropy);
    for (const int keyMs : {keyAfterMs, -1}) {
        SCOPED_TRACE(keyMs < 0 ? "no key: the song ends the main scene"
                               : "a key " + std::to_string(keyMs) + " ms in");
        ASSERT_NO_FATAL_FAILURE(startProgram({"--seed", "77", "--log", "live.tsv"}));
        int status = 0;
        if (keyMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(keyMs));
            runTool("xdotool search --name '^Vornitch$' windowfocus --sync key a");
        }
        ASSERT_TRUE(finished(status, 90000ms)) << slurp("err.txt");
        EXPECT_EQ(0, WEXITSTATUS(status)) << slurp("err.txt");
        const std::string out = slurp("out.txt");
        ASSERT_EQ(0u, out.find(kCredits)) << out;
        std::string command = out.substr(std::string(kCredits).size());
        while (!command.empty() && (command.front() == '\n')) command.erase(0, 1);
        while (!command.empty() && command.back() == '\n') command.pop_back();
        ASSERT_EQ(0u, command.find("vornitch-capture --seed 77 --intro-frames ")) << command;
        EXPECT_NE(std::string::npos, command.find(" --main-frames ")) << command;
        const ToolResult capture =
            runTool(VORNITCH_CAPTURE_TOOL + command.substr(std::strlen("vornitch-capture")) +
                    " --log captured.tsv");
        ASSERT_EQ(0, capture.status) << command << ": " << capture.err;
        const std::vector<std::string> live = crcsOf(slurp("live.tsv"));
        const std::vector<std::string> captured = crcsOf(slurp("captured.tsv"));
        ASSERT_GT(live.size(), 100u);
        EXPECT_EQ(live.size(), captured.size()) << command;
        for (std::size_t i = 0; i < std::min(live.size(), captured.size()); ++i)
            ASSERT_EQ(live[i], captured[i]) << "frame " << i << " of " << command;
    }
}

}  // namespace
