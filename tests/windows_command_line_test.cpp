// A Windows command line made from an argument list: each argument comes back
// whole, whatever blanks, quotes and backslashes it holds.
#include "common/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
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
#endif

}  // namespace
