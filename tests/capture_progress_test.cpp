// The progress line: on a terminal one line rewritten in place (frame,
// percent, time so far and left); nothing when standard error is a file or
// a pipe. The terminal is a pseudo-terminal made by script(1).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "build_paths.h"
#include "test_support.h"

namespace {

// Runs the capture tool twice with the same seed, first under a pseudo-terminal and then with its
// output collected by the test. The screen recording is cut into progress updates by a regex,
// which must rise from 0 to 99 percent. The second run must print no progress, and its log must
// equal the first.
const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;

class CaptureProgress : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
};

TEST_F(CaptureProgress, OnATerminalOneLineCountsUpAndOtherwiseNothingIsShown) {
    if (runTool("command -v script", folder).status != 0)
        GTEST_SKIP() << "no script(1) (util-linux)";
    // With -e script returns the tool's own exit status, so the check below sees a failed capture.
    const ToolResult shown =
        runTool("script -qec '" + kCapture + " --log tty.tsv --seed 2' typescript.txt", folder);
    ASSERT_EQ(0, shown.status) << shown.err;
    const std::string screen = slurp(path("typescript.txt"));
    const std::regex update(
        "\rframe ([0-9]+), +([0-9]+) %, [0-9]+ s(, about [0-9]+ s left)?\x1b\\[K");
    std::vector<int> percents;
    std::size_t lastFrame = 0;
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), update);
         it != std::sregex_iterator(); ++it) {
        const std::size_t frame = std::stoul((*it)[1]);
        EXPECT_GE(frame, lastFrame);
        lastFrame = frame;
        percents.push_back(std::stoi((*it)[2]));
    }
    // Stops here when too few updates matched, so front() and back() never meet an empty vector.
    ASSERT_GT(percents.size(), 50u) << screen.substr(0, 400);
    EXPECT_EQ(0, percents.front());
    EXPECT_EQ(99, percents.back());
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents[i], percents[i - 1]) << "update " << i;
    // The terminal turns the tool's newline into \r\n, which is why the recording has both after
    // the last erase.
    EXPECT_NE(std::string::npos, screen.find("\x1b[K\r\nVornitch."))
        << "the line is ended before the credits";

    const ToolResult quiet = runTool(kCapture + " --log file.tsv --seed 2", folder);
    ASSERT_EQ(0, quiet.status) << quiet.err;
    EXPECT_EQ(std::string::npos, quiet.err.find("frame ")) << quiet.err;
    EXPECT_EQ(slurp(path("file.tsv")), slurp(path("tty.tsv"))) << "the same run either way";
}

}  // namespace
