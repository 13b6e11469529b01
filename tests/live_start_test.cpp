// The live program's start: its command line and where it finds its data.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "option_words.h"
#include "programs/shell/data_folder.h"
#include "programs/shell/played_run.h"
#include "programs/shell/program_options.h"
#include "test_support.h"

namespace {

ProgramOptions parse(const std::vector<std::string>& args) {
    ProgramOptions options;
    std::string error;
    parseWords(Program::Live, args, options, error);
    return options;
}

TEST(LiveCommandLine, OptionsSetTheirFields) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"--fullscreen"}).fullscreen);
    EXPECT_TRUE(parse({"--nosound"}).noSound);
    EXPECT_EQ(parse({"--calm"}).run.calm, std::optional<bool>(true));
    EXPECT_EQ(parse({"--exact"}).run.calm, std::optional<bool>(false));
    EXPECT_EQ(parse({"--data", "/some/where"}).run.dataFolder, "/some/where");
    EXPECT_TRUE(parse({"--scaling", "nearest"}).scalingGiven);
    EXPECT_EQ(parse({"--scaling", "nearest"}).scaling, DisplayScaling::Nearest);
    // The run a capture repeats plays in the window too.
    const ProgramOptions shared = parse(
        {"--seed", "7", "--intro-frames", "815", "--main-frames", "100", "--sound", "rate=22050"});
    EXPECT_EQ(shared.run.seed, std::optional<std::uint32_t>(7));
    EXPECT_EQ(shared.run.introFrames, std::optional<std::uint64_t>(815));
    EXPECT_EQ(shared.run.mainSceneFrames, std::optional<std::uint64_t>(100));
    EXPECT_EQ(shared.run.sound, "rate=22050");
    EXPECT_EQ(parse({"--key-at", "100"}).run.keyAt, std::optional<std::uint64_t>(100));

    const ProgramOptions none = parse({});
    EXPECT_FALSE(none.help || none.version || none.fullscreen || none.noSound);
    EXPECT_FALSE(none.run.calm) << "as remembered";
}

// What the printed command carries: only what the capture needs to repeat
// the run, the sound the page started with rather than the one it was
// offered, and nothing for a run that showed no frame.
TEST(CaptureCommand, CarriesWhatTheCaptureNeedsToRepeatTheRun) {
    DemoOutcome shown;
    shown.seed = 9;
    shown.introFrames = 800;
    shown.phaseReached = DemoPhase::Fade;
    shown.mainSceneFrames = 163;
    // Calm as the run played it (the setup page's row may have changed it),
    // said once: --calm, never again among the --sound settings.
    DemoOutcome calmShown = shown;
    calmShown.calm = true;
    DemoRun calmRow;
    calmRow.calm = true;
    DemoRun loud;
    loud.sound.amplify = 300;
    DemoOutcome paged = shown;
    paged.setupPage.started = true;
    paged.setupPage.values = defaultSoundSettings();
    paged.setupPage.values.mixRate = 22050;
    DemoOutcome quitInIntro = shown;
    quitInIntro.phaseReached = DemoPhase::Intro;
    DemoRun fromFolder;
    fromFolder.dataFolder = "/a dir";
    const struct {
        const DemoRun& run;
        const DemoOutcome& outcome;
        const char* command;
    } cases[] = {
        {DemoRun{}, shown,
         "vornitch-capture --seed 9 --intro-frames 800 --main-frames 163 --exact --data ."},
        {calmRow, calmShown,
         "vornitch-capture --seed 9 --intro-frames 800 --main-frames 163 --calm --data ."},
        {loud, shown,
         "vornitch-capture --seed 9 --intro-frames 800 --main-frames 163 --exact --sound "
         "amplify=300 --data ."},
        {loud, paged,
         "vornitch-capture --seed 9 --intro-frames 800 --main-frames 163 --exact --sound "
         "rate=22050 --data ."},
        {DemoRun{}, quitInIntro, "vornitch-capture --seed 9 --intro-frames 800 --exact --data ."},
        {fromFolder, shown,
         "vornitch-capture --seed 9 --intro-frames 800 --main-frames 163 --exact --data '/a dir'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command, runCommandLine("vornitch-capture", playedRun(c.run, c.outcome),
                                            CommandShell::Posix));
    EXPECT_EQ(RunDescription{}, playedRun(DemoRun{}, DemoOutcome{})) << "no frame shown";
}

class DataFolders : public TempFolderTest {
   protected:
    void folderWith(const std::string& name, std::vector<const char*> files) {
        std::filesystem::create_directories(path(name));
        for (const char* f : files) std::ofstream(path(name + "/" + f)) << "x";
    }
    // The folder `name` in the test's folder; "" (none given) stays "".
    std::string given(const char* name) const { return *name == '\0' ? "" : path(name); }
};

TEST_F(DataFolders, TheFirstFolderThatServesIsChosen) {
    folderWith("named", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("env", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("cwd-all", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("cwd-some", {"index.dat", "gfx.pak"});
    folderWith("installed", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("only-song", {"rirare.xm"});
    folderWith("empty", {});

    struct Case {
        const char* named;
        const char* env;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {"named", "env", "cwd-all", "named"},
        {"", "env", "cwd-all", "env"},
        {"", "", "cwd-all", "cwd-all"},
        {"", "", "cwd-some", "installed"},          // the current folder serves only with all three
        {"only-song", "", "cwd-all", "only-song"},  // a named folder with a file missing runs
        {"empty", "", "cwd-all", "cwd-all"},
        {"missing", "also-missing", "empty", "installed"},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice =
            chooseDataFolder(given(c.named), given(c.env), given(c.current), path("installed"));
        EXPECT_TRUE(choice.found) << c.expected;
        EXPECT_EQ(choice.folder, path(c.expected));
    }
}

// The user's own files are never passed over in silence: the line says
// which folder is used and how to take the current one.
TEST_F(DataFolders, ACurrentFolderWithSomeOfTheFilesIsNamedWhenPassedOver) {
    folderWith("cwd-some", {"index.dat", "gfx.pak"});
    folderWith("cwd-all", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("installed", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("empty", {});
    const std::string passedOver =
        "the current folder holds index.dat and gfx.pak, not all the data files: --data . takes it";
    const struct {
        const char* named;
        const char* current;
        std::string note;
    } cases[] = {
        {"", "cwd-some", "using the data in " + path("installed") + "; " + passedOver},
        {"empty", "cwd-some",
         "no data files in " + path("empty") + "; using " + path("installed") + " (" + passedOver +
             ")"},
        {"installed", "cwd-some", ""},  // asked for: nothing passed over
        {"", "cwd-all", ""},
        {"", "empty", ""},
    };
    for (const auto& c : cases) {
        const DataFolderChoice choice =
            chooseDataFolder(given(c.named), "", path(c.current), path("installed"));
        EXPECT_EQ(choice.note, c.note) << c.named << " " << c.current;
        EXPECT_EQ(std::count(choice.note.begin(), choice.note.end(), '\n'), 0);
    }
}

// Each folder tried is named once (a double-click on Windows starts in the
// installed folder, the programs' own), and the line says what to do.
TEST_F(DataFolders, NothingAnywhereNamesEachFolderOnceAndWhatToDo) {
    folderWith("empty", {});
    const std::string files = "no data files (rirare.xm, index.dat, gfx.pak) in ";
    const std::string installed = path("empty");
    struct Case {
        std::string named, current, installed, message;
    };
    const Case cases[] = {
        {path("given"), path("here"), "/usr/share/vornitch-none",
         files + path("given") + " or " + path("here") +
             ", nor in /usr/share/vornitch-none: keep them there, or name their folder with "
             "--data"},
        {"", installed, installed,
         files + installed + ": keep them there, or name their folder with --data"},
        {path("given"), installed, installed,
         files + path("given") + ", nor in " + installed +
             ": keep them there, or name their folder with --data"},
        {"", path("here"), "", files + path("here") + ": name their folder with --data"},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = chooseDataFolder(c.named, "", c.current, c.installed);
        EXPECT_FALSE(choice.found) << c.message;
        EXPECT_EQ(c.message, dataFolderNotFoundMessage(choice));
    }
}

// Broken data (a cut archive, a song of other bytes): what a start without
// a console shows before the run is what the run writes on standard error,
// line for line.
TEST_F(DataFolders, TheDataProblemsShownFirstAreTheLinesTheRunWrites) {
    copyDataFiles(buildPaths::dataDir, folder);
    std::filesystem::resize_file(path("gfx.pak"), 3000);
    writeFile(path("rirare.xm"), std::vector<std::uint8_t>(4000, 0x5a));
    DemoRun run;
    run.dataFolder = folder.string();
    run.programName = "vornitch-capture";
    const std::vector<std::string> problems = demoDataProblems(run);
    const ToolResult r =
        runTool(std::string(buildPaths::captureTool) + " --data \"" + run.dataFolder +
                    "\" --log log.tsv --seed 1 --intro-frames 1 --key-at 0",
                folder);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> written;
    std::istringstream lines(r.err);
    // What the run says of its data, before its closing line of what it wrote.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("vornitch-capture: wrote ", 0) != 0) written.push_back(line);
    EXPECT_EQ(written, problems);
    ASSERT_GE(problems.size(), 2u);
    EXPECT_NE(std::string::npos, problems[0].find("rirare.xm: ")) << problems[0];
    EXPECT_EQ(0u, problems[1].find("vornitch-capture: gfx.pak: ")) << problems[1];
}

// The program itself, with no display: what its command line and its start
// say before any window would open.
class LiveProgramStart : public DataFolders {
   protected:
    void SetUp() override {
        DataFolders::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the program is started through a POSIX shell's env here; on Windows "
                        "scripts/windows-check.sh starts it";
#endif
    }
    // --exact: the run itself, without the notice a first start without a
    // terminal shows (calm_notice_test.cpp).
    ToolResult run(const std::string& args, const std::string& environment = "") {
        return runTool(
            "env -u DISPLAY -u WAYLAND_DISPLAY -u VORNITCH_DATA XDG_CONFIG_HOME=" + path("config") +
                " " + environment + " " + buildPaths::program + " --exact " + args,
            folder);
    }
};

TEST_F(LiveProgramStart, HelpAndVersionAnswerAndEnd) {
    const ToolResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--data DIR"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("flashes"), std::string::npos) << "the warning comes first";
    EXPECT_NE(help.out.find("--calm"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("Vornitch. 7June1999"), std::string::npos) << "no presentation";

    const ToolResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vornitch ", 0), 0u) << version.out;
}

TEST_F(LiveProgramStart, NoDataAnywhereIsOneLineAndStatusOne) {
    folderWith("empty", {});
    const ToolResult r = run("--data empty --nosound");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "no credits: nothing was shown";
    EXPECT_NE(r.err.find("no data files"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(LiveProgramStart, DataIsFoundByOptionOrEnvironmentAndStrayArgumentsAreNamed) {
    copyDataFiles(buildPaths::dataDir, path("elsewhere"));
    for (const auto& [args, environment] :
         {std::pair<std::string, std::string>{"--data elsewhere --nosound --bogus", ""},
          {"--nosound --bogus", "VORNITCH_DATA=elsewhere"}}) {
        const ToolResult r = run(args, environment);
        // The data found, the display is not: its line is the last, and nothing was shown.
        EXPECT_EQ(r.status, 1) << args << environment << r.err;
        EXPECT_EQ(r.out, "") << "no credits: nothing was shown";
        EXPECT_NE(r.err.find("\"--bogus\""), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("no data files"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("vornitch: no display available ("), std::string::npos) << r.err;
    }
}

TEST_F(LiveProgramStart, AFolderAskedForWithoutTheDataIsSaidBeforeAnotherIsUsed) {
    copyDataFiles(buildPaths::dataDir, folder);
    folderWith("empty", {});
    const ToolResult r = run("--data empty --nosound");
    EXPECT_EQ(r.status, 1) << r.err;  // no display
    EXPECT_NE(r.err.find("no data files in empty; using "), std::string::npos) << r.err;
}

TEST_F(LiveProgramStart, ABrokenSettingsFileIsNamedBeforeTheDisplayIsLookedFor) {
    copyDataFiles(buildPaths::dataDir, folder);
    std::filesystem::create_directories(path("config/vornitch"));
    std::ofstream(path("config/vornitch/sound.conf")) << "rate=fast\n";
    const ToolResult r = run("");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("sound.conf"), std::string::npos) << r.err;
    EXPECT_LT(r.err.find("sound.conf"), r.err.find("no display available")) << r.err;
}

// No display: one line, status 1, before the sound setup page could show
// (the page would wait for keys on this terminal-less start otherwise never
// seen) and without a log file made.
TEST_F(LiveProgramStart, NoDisplayIsOneLineAndStatusOneWithNothingWritten) {
    copyDataFiles(buildPaths::dataDir, folder);
    const ToolResult r = run("--log live.tsv");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("vornitch: no display available ("),
              r.err.rfind('\n', r.err.size() - 2) + 1)
        << "the last line: " << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("live.tsv")));
}

#ifndef _WIN32
// A FIFO with no writer in place of a data file used to hold the program in
// open() for ever; then it was taken for a missing file, with status 0. Now
// it is named on one line before any window (SDL's stand-in video driver:
// no display needed), and the program ends with status 1.
TEST_F(LiveProgramStart, AFifoAsADataFileIsRefusedOnOneLine) {
    for (const char* file : {"index.dat", "gfx.pak", "rirare.xm"}) {
        SCOPED_TRACE(file);
        copyDataFiles(buildPaths::dataDir, path("data"));
        const std::string fifo = path(std::string("data/") + file);
        std::filesystem::remove(fifo);
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        // The bound only turns a hang into a failure here.
        const ToolResult r =
            run("--data data --nosound", "SDL_VIDEODRIVER=dummy timeout --foreground -s KILL 60");
        std::filesystem::remove(fifo);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "vornitch: cannot read data/" + std::string(file) +
                             ": it is a FIFO, not a regular file\n");
        EXPECT_EQ(r.out, "") << "nothing was shown";
    }
}
// The --log file goes the capture's way: never through a link, never over a
// file, never waiting on a FIFO, and taking its name only once it is whole
// (a full disk leaves nothing under it).
TEST_F(LiveProgramStart, TheLogIsRefusedOverALinkAFifoOrAFileAndKeptOnlyWhole) {
    copyDataFiles(buildPaths::dataDir, path("data"));
    writeFile(path("outside"), {'o', 'k'});
    std::filesystem::create_symlink("outside", path("link.tsv"));
    ASSERT_EQ(0, mkfifo(path("fifo.tsv").c_str(), 0600));
    writeFile(path("mine.tsv"), {'m', 'i', 'n', 'e'});
    const struct {
        const char* log;
        const char* line;
    } refused[] = {
        {"link.tsv", "vornitch: cannot write link.tsv: it is a symbolic link\n"},
        {"fifo.tsv", "vornitch: cannot write fifo.tsv: it is not a regular file\n"},
        {"mine.tsv", "vornitch: cannot write mine.tsv: it already exists\n"},
    };
    // The bound turns a hang (the FIFO's open) into a failure.
    const std::string bounded =
        "SDL_VIDEODRIVER=dummy timeout --foreground --preserve-status -k 5 10";
    for (const auto& c : refused) {
        SCOPED_TRACE(c.log);
        const ToolResult r = run("--data data --nosound --log " + std::string(c.log), bounded);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "") << "nothing was shown";
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
    EXPECT_EQ("ok", slurp(path("outside")));
    EXPECT_EQ("mine", slurp(path("mine.tsv")));

    // No file may grow past 512 bytes: the log fails in its first second,
    // and neither it nor its temporary file is left.
    const std::string run3s =
        "SDL_VIDEODRIVER=dummy timeout --foreground --preserve-status -k 20 3";
    ToolResult r = runTool(
        "ulimit -f 1; trap '' XFSZ; env -u DISPLAY -u WAYLAND_DISPLAY -u VORNITCH_DATA "
        "XDG_CONFIG_HOME=" +
            path("config") + " " + run3s + " " + buildPaths::program +
            " --exact --data data --nosound --log full.tsv",
        folder);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("vornitch: cannot write full.tsv: File too large; the log is not kept\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("4hour production"), std::string::npos) << "the run went on";
    EXPECT_FALSE(std::filesystem::exists(path("full.tsv")));
    EXPECT_FALSE(std::filesystem::exists(path("full.tsv.partial")));

    r = run("--data data --nosound --log live.tsv", run3s);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(path("live.tsv"));
    EXPECT_EQ(0u, log.find("frame\tms\tphase\tposition\tcrc32\n0\t")) << log.substr(0, 80);
    EXPECT_EQ('\n', log.back());
    EXPECT_FALSE(std::filesystem::exists(path("live.tsv.partial")));
}
// The sanitizer build's status means something only if a whole run leaks
// nothing: SDL's audio device list, made on the presentation's thread, left
// 169 bytes of that thread's behind. SDL's stand-in drivers keep the system's
// display and sound libraries, which keep memory of their own, out of it.
TEST_F(LiveProgramStart, AWholeRunWithSoundLeaksNothing) {
    copyDataFiles(buildPaths::dataDir, path("data"));
    const ToolResult r =
        run("--data data",
            "ASAN_OPTIONS=detect_leaks=1 SDL_VIDEODRIVER=dummy "
            "SDL_AUDIODRIVER=dummy timeout --foreground --preserve-status -k 20 3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("4hour production"), std::string::npos) << r.out;
}
#endif

}  // namespace
