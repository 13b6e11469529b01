// The one table of options: what every program refuses alike, and the help
// made from it.
#include "programs/shell/program_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "option_words.h"

namespace {

// Parses word lists through parseWords and pins the outcome: Run with the values in
// ProgramOptions, or Error with a line of text. The first test crosses one table of shared options
// with the four programs listed here, the second gives each row a program of its own, and the
// third covers the window, which sets aside words it cannot use and still runs. The last checks
// what programUsage and manPageOption return, without parsing anything. Each parse starts from
// fresh options and an empty error, so no row depends on another.
const Program kPrograms[] = {Program::Live, Program::Capture, Program::Page, Program::PageCapture};

// The rows sit at the edges of what is taken: 4294967296 is one past the largest 32-bit seed, an
// intro needs at least 1 frame, and --data followed by --seed counts as a missing value, not as a
// folder of that name.
TEST(ProgramOptions, TheRunsOptionsAreReadAndRefusedAlikeInEveryProgram) {
    const struct {
        std::vector<std::string> words;
        // Matched as a substring, so one seed row spells out the whole range and the others need
        // only the opening words.
        const char* error;  // part of the one line; null: taken
    } cases[] = {
        {{"--seed", "5"}, nullptr},
        {{"--seed", " 5"}, "--seed takes a whole number from 0 to 4294967295"},
        {{"--seed", "5 "}, "--seed takes"},
        {{"--seed", "+5"}, "--seed takes"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--intro-frames", "0"}, "--intro-frames takes a frame count of 1 or more"},
        {{"--main-frames", "-1"}, "--main-frames takes a frame number"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--calm", "--calm"}, "--calm is given twice"},
        {{"--calm", "--exact"}, "--calm and --exact exclude each other"},
        {{"--key-at", "3", "--main-frames", "4"}, "exclude each other"},
        {{"--data", "--seed", "3"}, "--data needs DIR before the option --seed"},
        {{"--data"}, "--data needs a value"},
        {{"--data", ""}, "--data needs a non-empty name"},
        {{"--sound", "rate=5"}, "--sound: bad value \"5\" for sound setting \"rate\""},
        {{"--sound", "calm=yes", "--exact"}, nullptr},  // read left to right: --exact last
    };
    for (const Program program : kPrograms) {
        for (const auto& c : cases) {
            ProgramOptions options;
            std::string error;
            const OptionsParse got = parseWords(program, c.words, options, error);
            // Several rows share the same first word, so the checks below also print the error
            // text to tell them apart.
            SCOPED_TRACE(c.words.front() + " in program " +
                         std::to_string(static_cast<int>(program)));
            // A taken row must stop here: the checks below would hand its null to find.
            if (c.error == nullptr) {
                EXPECT_EQ(OptionsParse::Run, got) << error;
                continue;
            }
            EXPECT_EQ(OptionsParse::Error, got);
            EXPECT_NE(std::string::npos, error.find(c.error)) << error;
            EXPECT_EQ(std::string::npos, error.find('\n')) << error;
        }
    }
}

// The same option is tried on several programs: --video-to-page is unknown to Page and Capture but
// known to PageCapture, where repeating it is the error. --scale is tried at 0 and 10, just
// outside 1 to 9. Raw control bytes in an argument must come back spelled out as \x1B and \x07, so
// that printing the error does not send them to a terminal.
TEST(ProgramOptions, EachProgramTakesOnlyItsOwnOptionsAndNoneThatChangesNothing) {
    const struct {
        Program program;
        std::vector<std::string> words;
        // Must not be null, unlike in the table above: each row is an error and this goes straight
        // to find.
        const char* error;
    } cases[] = {
        {Program::Capture, {"stray"}, "unknown argument stray"},
        {Program::Capture, {"\x1b]0;title\x07"}, "unknown argument \\x1B]0;title\\x07"},
        {Program::Page, {"--seeds", "3"}, "unknown option --seeds"},
        {Program::Live, {"--fullscreen", "--window"}, "exclude each other"},
        {Program::Capture, {"--fullscreen"}, "unknown option --fullscreen"},
        {Program::Capture, {"--video", "v.mp4", "--every", "2"}, "--every is for the frames"},
        {Program::Page, {"--help"}, "unknown option --help"},
        {Program::Page, {"--run", "seed=x"}, "seed=x: seed takes a whole number"},
        {Program::Page, {"--run"}, "--run needs a value"},
        {Program::Page, {"--run", "seed=7", "--run", "seed=8"}, "--run is given twice"},
        {Program::Page, {"--run", "volume=3"}, "\"volume\" is not a setting of a run"},
        {Program::Page, {"--nosound", "--nosound"}, "--nosound is given twice"},
        {Program::Page, {"--video-to-page"}, "unknown option --video-to-page"},
        {Program::Page, {"--fullscreen"}, "unknown option --fullscreen"},
        {Program::PageCapture, {"--out", "o"}, "unknown option --out"},
        {Program::PageCapture, {"--video-to-page", "--video-to-page"}, "given twice"},
        {Program::PageCapture, {"--video-to-page", "yes"}, "unknown argument yes"},
        {Program::PageCapture, {"--scale", "0"}, "--scale takes a whole number from 1 to 9"},
        {Program::PageCapture, {"--scale", "10"}, "--scale takes a whole number from 1 to 9"},
        {Program::PageCapture, {"--scaling", "blurry"}, "--scaling takes sharp, nearest or smooth"},
        {Program::PageCapture, {"--video", "v.mp4"}, "unknown option --video"},
        {Program::PageCapture, {"--nosound"}, "unknown option --nosound"},
        {Program::PageCapture, {"--log", "l.tsv"}, "unknown option --log"},
        {Program::Capture, {"--video-to-page"}, "unknown option --video-to-page"},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(OptionsParse::Error, parseWords(c.program, c.words, options, error))
            << c.words.front();
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

// The window runs as it always did with an argument it does not know; one
// it knows but another program's is named as well.
TEST(ProgramOptions, TheWindowNamesAndIgnoresStrayArguments) {
    ProgramOptions options;
    std::string error;
    ASSERT_EQ(OptionsParse::Run,
              parseWords(Program::Live, {"-x", "--seed", "3", "hello", "--out"}, options, error))
        << error;
    // Only --seed and its 3 are consumed. The other three words are kept in the order given,
    // whether unknown or another program's.
    EXPECT_EQ((std::vector<std::string>{"-x", "hello", "--out"}), options.ignored);
    // The stray word before --seed must not stop the option after it from being read.
    EXPECT_EQ(options.run.seed, std::optional<std::uint32_t>(3));
}

TEST(ProgramOptions, HelpFitsAConsoleAndTellsTheWindowsKeys) {
    for (const Program program : {Program::Live, Program::Capture}) {
        std::istringstream lines(programUsage(program));
        // getline drops the line end, so the 80 counts the text alone, in bytes.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    const std::string live = programUsage(Program::Live);
    for (const char* key : {"F11", "Alt+Enter", "F12", "--key-at", "--intro-frames", "--sound"})
        EXPECT_NE(std::string::npos, live.find(key)) << key;
    EXPECT_EQ(std::string::npos, live.find("--out")) << "the capture's own";
    // With false the entry ends after its heading; with true the help text follows. An option with
    // a value gets .BI and its placeholder N, one without gets .B, and the option's hyphens are
    // escaped for roff.
    EXPECT_EQ(".TP\n.BI \\-\\-scale \" N\"\n", manPageOption("--scale", false));
    EXPECT_EQ(
        ".TP\n.B \\-\\-calm\nThe calm variant: the intro's brightness and the main scene's blend "
        "held steady, its sudden wipes to black turned into a steady fade; all else as with the "
        "same seed.\n",
        manPageOption("--calm", true));
}

}  // namespace
