// A Windows command line made from an argument list: each argument comes back
// whole, whatever blanks, quotes and backslashes it holds.
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/paths.h"
#include "platform/spawn.h"
#include "test_support.h"
#endif

namespace {

struct Quoting {
    const char* arg;
    const char* quoted;
};

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsItAndEscapesQuotesAndTheirBackslashes) {
    const Quoting cases[] = {
        {"plain", "plain"},
        {"C:\\dir\\file.wav", "C:\\dir\\file.wav"},  // backslashes alone stay as they are
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},            // a backslash before a quote is doubled
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // and so is one before the closing quote
        {"ends\\\\", "ends\\\\"},                // no quotes: nothing doubled
    };
    for (const Quoting& c : cases) EXPECT_EQ(c.quoted, quoteWindowsArgument(c.arg)) << c.arg;
    EXPECT_EQ("ffmpeg -i \"my film.mkv\" \"\"",
              windowsCommandLine({"ffmpeg", "-i", "my film.mkv", ""}));
}

#ifdef _WIN32
// The system's own splitting gives back every argument.
TEST(WindowsCommandLine, TheSystemSplitsItBackIntoTheSameArguments) {
    const std::vector<std::string> args = {"prog",         "",        "a b",    "\"",     "\\",
                                           "\\\\\"",       "x\\ y\\", "q\"q\"", "\t",     "100%",
                                           "C:\\a b\\c\\", "-y",      "^&|<>",  "end\\\\"};
    const std::string line = windowsCommandLine(args);
    const std::wstring wide(line.begin(), line.end());
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(wide.c_str(), &count);
    ASSERT_NE(nullptr, split);
    ASSERT_EQ(static_cast<int>(args.size()), count) << line;
    for (int i = 1; i < count; ++i) {  // the program's name is split by other rules
        const std::wstring got(split[i]);
        EXPECT_EQ(args[static_cast<std::size_t>(i)], std::string(got.begin(), got.end())) << line;
    }
    LocalFree(split);
}

// Started through CreateProcess: its exit status comes back, and what is fed
// to its standard input arrives whole and unchanged.
class SpawnWindows : public TempFolderTest {};

TEST_F(SpawnWindows, ProgramsRunWithTheirStatusAndTheirInput) {
    EXPECT_TRUE(programFound("cmd"));
    EXPECT_FALSE(programFound("no-such-program-here"));

    SpawnedProcess exiting = spawnProgram({"cmd", "/c", "exit 7"}, false);
    ASSERT_GT(exiting.pid, 0);
    EXPECT_EQ(7, finishProgram(exiting, 10000));

    const std::string input = "line one\r\nline \"two\"\r\n";
    SpawnedProcess fed = spawnProgram({"cmd", "/c", "more > " + path("fed.txt")}, true);
    ASSERT_GE(fed.stdinFd, 0);
    EXPECT_TRUE(feedProgram(fed, input.data(), input.size(), 10000));
    EXPECT_EQ(0, finishProgram(fed, 10000));
    EXPECT_EQ(input, slurp(path("fed.txt")));

    SpawnedProcess missing = spawnProgram({"no-such-program-here"}, true);
    EXPECT_EQ(-1, missing.pid);
    EXPECT_EQ(-1, finishProgram(missing, 10000));
}

// The unpacked release's user puts ffmpeg.exe beside vornitch-capture.exe,
// not on PATH: it is found there, and the message without it says so.
TEST_F(SpawnWindows, AProgramBesideOursIsFoundAndTheAdviceNamesThatFolder) {
    const std::string beside = executableFolder() + "\\vornitch-beside-probe.exe";
    EXPECT_FALSE(programFound("vornitch-beside-probe"));
    writeFile(beside, {});
    EXPECT_TRUE(programFound("vornitch-beside-probe"));
    std::remove(beside.c_str());
    EXPECT_EQ(
        "put ffmpeg.exe in " + executableFolder() + " (beside this program) or in a folder on PATH",
        whereToPutProgram("ffmpeg"));
}
#endif

}  // namespace
