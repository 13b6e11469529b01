// A run's description in each form it travels in, read back: the command
// line as sh and cmd.exe hand it to the program, the page's address, and
// the options of every program. Odd values (blanks, both quotes,
// backslashes, non-ASCII, %, &, =) come back whole.
#include "programs/shell/run_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "option_words.h"
#include "programs/shell/program_options.h"

namespace {

std::vector<RunDescription> oddRuns() {
    RunDescription none;
    RunDescription full;
    full.seed = 4294967295u;
    full.introFrames = 1;
    full.mainSceneFrames = 0;
    full.calm = true;
    full.sound = "rate=22050,bits=8,reverb=-100";
    full.dataFolder = "C:\\a dir \xc3\xbc\\";
    RunDescription keyed;
    keyed.seed = 0;
    keyed.introFrames = 18446744073709551615ull;
    keyed.keyAt = 7;
    keyed.calm = false;
    keyed.sound = "saved,amplify=800";
    keyed.dataFolder = "it's \"quoted\" 100% & a=b ^!<>|() \xe8\xa9\xa6";
    RunDescription folderOnly;
    folderOnly.dataFolder = "-starts-with-a-dash";
    RunDescription blanks;
    blanks.dataFolder = " \t both ends ";
    return {none, full, keyed, folderOnly, blanks};
}

std::string describe(const RunDescription& run) {
    std::string text;
    for (const std::string& word : runArguments(run)) text += "[" + word + "]";
    return text;
}

// The words a program gets from `words`, through its options table.
RunDescription readOptions(Program program, const std::vector<std::string>& words) {
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(OptionsParse::Run, parseWords(program, words, options, error)) << error;
    return options.run;
}

#ifndef _WIN32
// What /bin/sh hands a program for `line`: its words, NUL-separated.
std::vector<std::string> wordsOfPosixLine(const std::string& line) {
    const std::string script = "set -- " + line + "; shift; for w; do printf '%s\\0' \"$w\"; done";
    std::string quoted = "'";
    for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    std::FILE* pipe = popen(("/bin/sh -c " + quoted).c_str(), "r");
    std::vector<std::string> words;
    if (pipe == nullptr) return words;
    std::string word;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(c);
        }
    }
    pclose(pipe);
    return words;
}
#endif

// cmd.exe takes each ^ away outside quotes (and keeps the character after
// it), then the program's C runtime splits the line: 2n backslashes before
// a quote give n and the quote opens or closes; 2n + 1 give n and a quote.
std::vector<std::string> wordsOfCmdLine(const std::string& line) {
    std::string afterCmd;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '^' && !inQuotes && i + 1 < line.size()) {
            afterCmd += line[++i];
            continue;
        }
        if (line[i] == '"') inQuotes = !inQuotes;
        afterCmd += line[i];
    }
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    inQuotes = false;
    for (std::size_t i = 0; i < afterCmd.size(); ++i) {
        const char c = afterCmd[i];
        if (c == '\\') {
            std::size_t n = 0;
            while (i < afterCmd.size() && afterCmd[i] == '\\') ++n, ++i;
            if (i < afterCmd.size() && afterCmd[i] == '"') {
                word.append(n / 2, '\\');
                if (n % 2 == 1)
                    word += '"';
                else
                    inQuotes = !inQuotes;
            } else {
                word.append(n, '\\');
                --i;
            }
            inWord = true;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

TEST(RunDescription, EveryCommandLineFormReadsBackAsWritten) {
    for (const RunDescription& run : oddRuns()) {
        SCOPED_TRACE(describe(run));
        for (const Program program :
             {Program::Live, Program::Capture, Program::Page, Program::PageCapture})
            EXPECT_EQ(run, readOptions(program, runArguments(run)));
        std::vector<std::string> cmd =
            wordsOfCmdLine(runCommandLine("vornitch-capture", run, CommandShell::Cmd));
        ASSERT_FALSE(cmd.empty());
        EXPECT_EQ("vornitch-capture", cmd.front());
        cmd.erase(cmd.begin());
        EXPECT_EQ(run, readOptions(Program::Capture, cmd));
#ifndef _WIN32
        const std::vector<std::string> posix =
            wordsOfPosixLine(runCommandLine("vornitch-capture", run, CommandShell::Posix));
        EXPECT_EQ(runArguments(run), posix);
#endif
    }
}

TEST(RunDescription, ThePagesAddressReadsBackAsWrittenBarTheFolder) {
    for (RunDescription run : oddRuns()) {
        SCOPED_TRACE(describe(run));
        run.dataFolder.clear();  // the page has its own
        // A link cannot ask for what a browser does not have.
        if (run.sound.rfind("saved,", 0) == 0) run.sound.erase(0, 6);
        const std::string query = runQuery(run);
        EXPECT_EQ(std::string::npos, query.find_first_of(" \"'#")) << query;
        RunDescription read;
        std::string error;
        ASSERT_TRUE(readRunQuery(query, {}, read, error)) << error;
        EXPECT_EQ(run, read) << query;
        // The page's video job and its link take the same text.
        EXPECT_EQ(run, readOptions(Program::PageCapture, {"--run", query}));
    }
}

TEST(RunDescription, AnAddressIsReadAsABrowserWritesIt) {
    const struct {
        const char* query;
        bool read;
        const char* seen;  // part of the error, or of the run's sound
    } cases[] = {
        {"?seed=7&key-at=100&capture&plain", true, ""},  // the page's own keys passed over
        {"seed=7&rate=22050&calm=yes", true, "rate=22050"},
        {"seed=7&interpolation=spline&surround=on", true, "interpolation=spline,surround=on"},
        {"seed=%37", true, ""},
        {"seed=+7", false, "seed takes a whole number"},
        {"seed=7%", false, "is not written as an address writes it"},
        {"seed=%zz", false, "is not written"},
        {"calm=maybe", false, "calm takes yes or no"},
        {"amplify=9999", false, "\"amplify\""},
        {"volume=3", false, "\"volume\" is not a setting of a run"},
        {"key-at=1&main-frames=2", false, "both end the main scene"},
    };
    for (const auto& c : cases) {
        RunDescription run;
        run.dataFolder = "kept";
        std::string error;
        EXPECT_EQ(c.read, readRunQuery(c.query, {"capture", "plain"}, run, error))
            << c.query << ": " << error;
        if (c.read) {
            EXPECT_EQ(std::string::npos, run.sound.find("calm")) << "calm is the run's own";
            EXPECT_NE(std::string::npos, run.sound.find(c.seen)) << c.query;
            EXPECT_EQ(run.seed, std::optional<std::uint32_t>(7)) << c.query;
        } else {
            EXPECT_NE(std::string::npos, error.find(c.seen)) << c.query << ": " << error;
            EXPECT_EQ(std::string::npos, error.find('\n'));
            EXPECT_FALSE(run.seed) << "left as it was";
        }
        EXPECT_EQ("kept", run.dataFolder);
    }
}

}  // namespace
