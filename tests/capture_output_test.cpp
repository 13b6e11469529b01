// What the capture tool leaves behind when the run cannot go as planned:
// no song, a signal, a full disk, an encoder that dies, an output that
// cannot be made. Every file it has is finished and true; every problem is
// one line naming the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

// Runs the capture tool as a separate process, spoils something around it, and checks the exit
// status, the printed lines and the files left on disk. The fixture gives each test its own copy
// of the data to delete, link or damage. Most tests run through a shell and wait for the end;
// those that send signals fork the tool themselves, wait until a known file appears, send the
// signal and reap the process. Shared helpers then check that logs, soundtracks and frames are
// whole and that no temporary `.partial` names remain.
const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;
// Text the tool prints in its closing. Finding it in the output shows that a run cut short by a
// signal or a failed write still went through its ending.
const char* const kLastCredit = "4hour production, very weird.enjoy? :)\n";

// Counts newlines, so a last line without one is not counted. For a log with one header line, the
// count less 1 is the number of frames.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Goes from the highest byte down, as the test lowers `i` before the body uses it: bytes 2C 01 00
// 00 give 300. The cast keeps a negative char from spreading ones over the higher bits. The caller
// makes sure that four bytes are there.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// Every line of the log whole: five fields, frames counted from 0.
void expectWholeLog(const std::string& path) {
    const std::string log = slurp(path);
    // Must come before `back()`, which has no meaning on an empty string. An ASSERT in this helper
    // leaves the helper only; the calling test goes on.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ('\n', log.back()) << "the log ends with a whole line";
    std::istringstream lines(log);
    std::string line;
    std::getline(lines, line);
    // The column names have to be the first line, so this helper does not fit a log that starts
    // with a `# missing:` line.
    EXPECT_EQ("frame\tms\tphase\tposition\tcrc32", line);
    // Comparing the number in each line with a running count finds frames that are lost, doubled
    // or out of order.
    for (std::uint64_t frame = 0; std::getline(lines, line); ++frame) {
        ASSERT_EQ(4, std::count(line.begin(), line.end(), '\t')) << line;
        ASSERT_EQ(std::to_string(frame), line.substr(0, line.find('\t')));
    }
}

// The header's sizes are what the file holds.
void expectTrueWav(const std::string& path) {
    const std::string wav = slurp(path);
    // Keeps the reads at offsets 4 and 40 inside the string, since the header takes 44 bytes.
    ASSERT_GE(wav.size(), 44u) << path;
    // Offset 40 holds the size of the samples, and offset 4 the size of all that follows the first
    // 8 bytes. A file of 1044 bytes must say 1000 and 1036.
    EXPECT_EQ(wav.size() - 44, le32(wav, 40)) << path;
    EXPECT_EQ(wav.size() - 8, le32(wav, 4)) << path;
}

// How long the run went, as its soundtrack says: the samples in a WAV the
// capture wrote beside the log.
double loggedSeconds(const std::string& log) {
    const std::string wav =
        slurp((std::filesystem::path(log).parent_path() / "out" / "audio.wav").string());
    if (wav.size() < 44) return -1;
    const std::uint32_t bytesPerSecond = le32(wav, 28);
    return bytesPerSecond == 0 ? -1 : double(wav.size() - 44) / bytesPerSecond;
}

// Looks through subfolders too and matches the whole path, so a folder with `.partial` in its name
// is found as well as a file. The folder must exist, or the iterator throws.
std::vector<std::string> partialFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().string().find(".partial") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

class CaptureOutput : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
    // An ffmpeg first on PATH that runs `body`; the PATH setting for the shell
    // runTool starts in `folder`.
    std::string withFakeEncoder(const std::string& body) const {
        // An existing folder is no error here, so a test can call this again in a loop to change
        // the script.
        std::filesystem::create_directory(path("fake"));
        const std::string script = "#!/bin/sh\n" + body + "\n";
        writeFile(path("fake/ffmpeg"), Bytes(script.begin(), script.end()));
        // Without the execute permission the search along PATH would pass over this file and could
        // find a real ffmpeg.
        std::filesystem::permissions(path("fake/ffmpeg"), std::filesystem::perms::owner_all);
        // `$PWD` is left for the shell to expand, which makes it the folder the shell runs in. The
        // space at the end lets the command follow directly, so the setting holds for that command
        // alone.
        return "PATH=$PWD/fake:$PATH ";
    }
    // An ffmpeg that ends at once with status 3.
    std::string withDeadEncoder() const { return withFakeEncoder("exit 3"); }

    // The capture started with `args` and the data in `folder` (what it
    // prints in stdout.txt there), PATH set to `searchPath` if one is given;
    // its pid. It runs in this process's current folder, so every path in
    // `args` is whole.
    pid_t startCapture(const std::vector<std::string>& args,
                       const std::string& searchPath = "") const {
        const std::string printed = path("stdout.txt");
        std::vector<std::string> words = {kCapture, "--data", folder.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        // execv finds the end of the arguments by this null pointer. The list is built before the
        // fork, and the child works on its own copy of it.
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Both streams share one open file and so one write position; opened separately, they
            // would write over each other.
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // execv takes the tool's path as given and does not search PATH, so this setting
            // affects only what the tool itself looks up, such as ffmpeg.
            if (!searchPath.empty()) setenv("PATH", searchPath.c_str(), 1);
            execv(kCapture.c_str(), argv.data());
            // Reached only if execv fails. `_exit` leaves without running the test program's exit
            // handlers or flushing its buffers a second time in the child.
            _exit(127);
        }
        // The caller has to check for -1, when the fork failed, and reap the process with waitpid.
        return pid;
    }
};

// Every name in `dir` that begins with `stem`.
std::vector<std::string> namesStarting(const std::filesystem::path& dir, const std::string& stem) {
    // Only the folder itself is searched. `rfind` with position 0 can match just at the start of
    // the name, so `v.mp4` also finds temporary names that begin with it.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(stem, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

void waitFor(const std::string& file) {
    // Gives up silently after 2000 waits of 5 ms, about 10 s, so the checks that follow must
    // notice a file that did not come.
    for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether the pipe that is process `pid`'s standard input is full (within a
// page): its writer can put no more in. Looked at through a reader of our
// own, which takes nothing out.
bool stdinPipeFull(const std::string& pid) {
    const int fd = open(("/proc/" + pid + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int waiting = 0;
    const int size = fcntl(fd, F_GETPIPE_SZ);
    const bool full = size > 0 && ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= size - 4096;
    close(fd);
    return full;
}

// Gone, or ended and waiting only to be reaped.
bool processEnded(const std::string& pid) {
    const std::string stat = slurp("/proc/" + pid + "/stat");
    // The process name stands in parentheses and may itself contain spaces or a parenthesis, so
    // the last one is sought. The state letter is two characters on: in `12 (sh) Z 1` it is Z, a
    // process that has ended but is not reaped.
    const std::size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

TEST_F(CaptureOutput, WithoutTheSongAKeyEndsTheMainSceneAfterAMinute) {
    std::filesystem::remove(path("rirare.xm"));
    // The current folder serves only with every file; a folder named does with some.
    ToolResult r = runTool(kCapture + " --data . --log log.tsv --seed 5", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(
        "vornitch-capture: no rirare.xm in .; the run has no music\n"
        "vornitch-capture: ./rirare.xm: it cannot be opened\n"
        "vornitch-capture: no song is playing, so a key ends the main scene at its frame "
        "4206 (60 s in); --key-at N picks another frame\n"
        "vornitch-capture: wrote log.tsv: 5323 frames, 79.3 s\n",
        r.err);
    EXPECT_EQ(0u, r.out.find(kitLineAsRead("could not open")))
        << "the system's own line, as it was";
    const std::string log = slurp(path("log.tsv"));
    EXPECT_EQ(0u, log.find("# missing: rirare.xm\nframe\tms\t")) << "the header records it";
    std::size_t mainFrames = 0;
    for (std::size_t at = log.find("\tmain\t"); at != std::string::npos;
         at = log.find("\tmain\t", at + 1))
        ++mainFrames;
    EXPECT_EQ(4206u, mainFrames);
    EXPECT_NE(std::string::npos, r.out.find(kLastCredit));

    r = runTool(kCapture + " --data . --log log.tsv --force --seed 5 --key-at 10", folder);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.err.find("a key ends the main scene"))
        << "--key-at chooses the frame";
}

struct StopCase {
    int signalNumber;
    int status;
    const char* signalName;
};

TEST_F(CaptureOutput, ASignalStopsAtAFrameAndFinishesEveryFile) {
    for (const StopCase& c : {StopCase{SIGINT, 130, "SIGINT"}, StopCase{SIGTERM, 143, "SIGTERM"},
                              StopCase{SIGHUP, 129, "SIGHUP"}}) {
        std::filesystem::remove_all(path("out"));
        std::filesystem::remove(path("log.tsv"));
        const pid_t pid =
            startCapture({"--out", path("out"), "--log", path("log.tsv"), "--seed", "2"});
        ASSERT_GE(pid, 0);
        // Every frame is a PNG, so the run takes seconds: stop it in the middle.
        waitFor(path("out/frame-000040.png"));
        kill(pid, c.signalNumber);
        int raw = 0;
        ASSERT_EQ(pid, waitpid(pid, &raw, 0));
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(c.status, WEXITSTATUS(raw)) << slurp(path("stdout.txt"));
        EXPECT_NE(std::string::npos, slurp(path("stdout.txt")).find(kLastCredit));

        expectWholeLog(path("log.tsv"));
        expectTrueWav(path("out/audio.wav"));
        EXPECT_EQ(std::vector<std::string>{}, partialFiles(path("out")));
        std::size_t pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
            if (entry.path().extension() != ".png") continue;
            ++pngs;
            RgbImage image;
            std::string error;
            ASSERT_TRUE(readPng(entry.path().string(), image, error, 64000)) << error;
        }
        EXPECT_EQ(lineCount(slurp(path("log.tsv"))) - 1, pngs) << "one whole PNG per frame logged";
        EXPECT_LT(pngs, 3000u) << "stopped before its end";
        // The last line says what was kept.
        const std::string printed = slurp(path("stdout.txt"));
        const std::string frames = std::to_string(pngs) + " frames";
        const std::string closing = "vornitch-capture: stopped by " + std::string(c.signalName) +
                                    "; kept " + path("log.tsv") + ": " + frames + ", ";
        const std::size_t at = printed.rfind("vornitch-capture: ");
        ASSERT_NE(std::string::npos, at) << printed;
        EXPECT_EQ(0u, printed.compare(at, closing.size(), closing)) << printed;
        EXPECT_NE(std::string::npos,
                  printed.find("; " + path("out") + ": " + frames + " and audio.wav, ", at))
            << printed;
        EXPECT_EQ('\n', printed.back());
    }
}

// Killed outright, the run finishes nothing: what it leaves under its own
// names are only whole frames, never a log or soundtrack cut short.
TEST_F(CaptureOutput, AKilledRunLeavesNoFileThatClaimsToBeComplete) {
    const pid_t pid = startCapture({"--out", path("out"), "--log", path("log.tsv"), "--seed", "2"});
    ASSERT_GE(pid, 0);
    waitFor(path("out/frame-000040.png"));
    kill(pid, SIGKILL);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    EXPECT_TRUE(std::filesystem::exists(path("log.tsv.partial"))) << "killed in the middle";
    EXPECT_FALSE(std::filesystem::exists(path("log.tsv")));
    EXPECT_FALSE(std::filesystem::exists(path("out/audio.wav")));
    for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
        if (entry.path().extension() != ".png") continue;
        RgbImage image;
        std::string error;
        EXPECT_TRUE(readPng(entry.path().string(), image, error, 64000)) << error;
    }
    // Its hold on the folder went with it: the folder takes the next run.
    const ToolResult r =
        runTool(kCapture + " --out out --force --every 1000 --key-at 0 --seed 1", folder);
    EXPECT_EQ(0, r.status) << r.err;
}

// `line` is the start of the message after the program's name; some rows stop before the part that
// depends on the system or the folder.
struct RefusedOutput {
    const char* options;
    const char* line;
};

TEST_F(CaptureOutput, AnOutputThatCannotBeMadeIsRefusedBeforeTheRun) {
    std::filesystem::create_directory(path("folder.mp4"));
    writeFile(path("elsewhere.txt"), {'k', 'e', 'e', 'p'});
    std::filesystem::create_symlink("elsewhere.txt", path("link.tsv"));
    std::filesystem::create_symlink("/dev/full", path("full.mp4"));
    // the song by another name
    std::filesystem::create_hard_link(path("rirare.xm"), path("song-too.xm"));
    std::filesystem::create_directories(path("linked"));
    std::filesystem::create_hard_link(path("gfx.pak"), path("linked/audio.wav"));
    std::filesystem::create_directories(path("old"));
    writeFile(path("old/frame-000000.png"), {1});
    writeFile(path("old/frame-000001.png"), {1});
    const std::string song = slurp(path("rirare.xm"));
    const std::string encoder = withDeadEncoder();  // never started: all is refused first
    const RefusedOutput cases[] = {
        {"--video missing/v.mp4", "cannot create missing/v.mp4: No such file or directory"},
        {"--video folder.mp4", "cannot write folder.mp4: it is a folder"},
        {"--video full.mp4", "cannot write full.mp4: it is a symbolic link"},
        {"--out /proc/vornitch-test", "cannot create /proc/vornitch-test: "},
        // a folder we cannot write
        {"--out /proc/self", "cannot create /proc/self/.vornitch-capture.lock: "},
        {"--log missing/log.tsv", "cannot create missing/log.tsv: No such file or directory"},
        {"--log /dev/full", "cannot write /dev/full: it is not a regular file"},
        {"--log link.tsv", "cannot write link.tsv: it is a symbolic link"},
        {"--log rirare.xm", "cannot write rirare.xm: it is the data file "},
        {"--log song-too.xm", "cannot write song-too.xm: it is the data file "},
        {"--out linked", "cannot write linked/audio.wav: it is the data file "},
        {"--out old", "old already holds 2 frames of another run; --force removes them first"},
        {"--out out --log missing/log.tsv", "cannot create missing/log.tsv"},
    };
    for (const RefusedOutput& c : cases) {
        const ToolResult r = runTool(encoder + kCapture + " " + c.options, folder);
        EXPECT_EQ(1, r.status) << c.options;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-capture: ") + c.line))
            << c.options << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << c.options << ": " << r.err;
        EXPECT_EQ("", r.out) << c.options << ": the run never started";
    }
    EXPECT_FALSE(std::filesystem::exists(path("out"))) << "nothing half-made is left";
    EXPECT_EQ(std::vector<std::string>{}, partialFiles(folder.string()));
    EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v."));
    EXPECT_EQ(song, slurp(path("rirare.xm")));
    EXPECT_EQ("keep", slurp(path("elsewhere.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("old/frame-000001.png")));
}

// No output replaces a file it was not told to: the log, the soundtrack of
// --out and the video are refused over a file of their name, as --out's
// frames are, and --force lets each of them replace it.
TEST_F(CaptureOutput, AnOutputOverAFileIsRefusedAndForceReplacesIt) {
    writeFile(path("v.tsv"), {'o', 'l', 'd'});
    writeFile(path("v.mp4"), {'o', 'l', 'd'});
    std::filesystem::create_directories(path("out"));
    writeFile(path("out/audio.wav"), {'o', 'l', 'd'});
    const std::string encoder = withDeadEncoder();  // never started: all is refused first
    const RefusedOutput cases[] = {
        {"--log v.tsv", "cannot write v.tsv: it already exists; --force replaces it"},
        {"--out out", "cannot write out/audio.wav: it already exists; --force replaces it"},
        {"--video v.mp4", "cannot write v.mp4: it already exists; --force replaces it"},
        {"--log new.tsv --video v.mp4",
         "cannot write v.mp4: it already exists; --force replaces it"},
    };
    for (const RefusedOutput& c : cases) {
        const ToolResult r = runTool(encoder + kCapture + " --seed 1 " + c.options, folder);
        EXPECT_EQ(1, r.status) << c.options;
        EXPECT_EQ(std::string("vornitch-capture: ") + c.line + "\n", r.err) << c.options;
        EXPECT_EQ("", r.out) << c.options << ": the run never started";
    }
    for (const char* kept : {"v.tsv", "v.mp4", "out/audio.wav"})
        EXPECT_EQ("old", slurp(path(kept))) << kept;
    EXPECT_FALSE(std::filesystem::exists(path("new.tsv")));
    EXPECT_EQ(std::vector<std::string>{}, partialFiles(folder.string()));

    // --force is for every output, not only for --out's frames.
    ToolResult r = runTool(kCapture + " --log v.tsv --force --key-at 0 --seed 1", folder);
    EXPECT_EQ(0, r.status) << r.err;
    expectWholeLog(path("v.tsv"));
    r = runTool(kCapture + " --out out --force --every 1000 --key-at 0 --seed 1", folder);
    EXPECT_EQ(0, r.status) << r.err;
    expectTrueWav(path("out/audio.wav"));
    if (runTool("command -v ffmpeg && command -v ffprobe", folder).status != 0) {
        std::printf("(the video's --force not tried: no ffmpeg)\n");
        return;
    }
    r = runTool(kCapture + " --video v.mp4 --force --intro-frames 70 --key-at 0 --seed 1", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_GT(slurp(path("v.mp4")).size(), 1000u) << "the video took the name";
    EXPECT_EQ(0u, r.err.find("vornitch-capture: wrote v.mp4: ")) << r.err;
}

// --out DIR is made, but not the folders it lies in: a mistyped path is
// refused as --log's and --video's are, and a run refused later takes the
// folder it made away again.
TEST_F(CaptureOutput, OutIntoAFolderThatDoesNotExistIsRefused) {
    ToolResult r = runTool(kCapture + " --out missing/dir --seed 1", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vornitch-capture: cannot create missing/dir: No such file or directory\n", r.err);
    EXPECT_EQ("", r.out) << "the run never started";
    EXPECT_FALSE(std::filesystem::exists(path("missing")));

    r = runTool(kCapture + " --out made --log missing/log.tsv --seed 1", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_FALSE(std::filesystem::exists(path("made"))) << "the folder it made is gone again";

    writeFile(path("file"), {1});
    r = runTool(kCapture + " --out file --seed 1", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vornitch-capture: cannot write in file: it is not a folder\n", r.err);

    r = runTool(kCapture + " --out made --every 1000 --key-at 0 --seed 1", folder);
    EXPECT_EQ(0, r.status) << r.err;
    expectTrueWav(path("made/audio.wav"));
}

// Two outputs that name one file, or an output that names what --out
// writes, are refused before anything is made, whatever way the name is
// written.
TEST_F(CaptureOutput, OutputsThatNameOneFileAreRefusedBeforeTheRun) {
    std::filesystem::create_directories(path("sub"));
    std::filesystem::create_directories(path("real"));
    std::filesystem::create_symlink("real", path("linked"));
    const std::string encoder = withDeadEncoder();  // never started: all is refused first
    const RefusedOutput cases[] = {
        {"--log v.mkv --video v.mkv --lossless",
         "--log and --video both name v.mkv: give each a file of its own"},
        {"--log sub/../v.mp4 --video ./v.mp4",
         "--log and --video both name ./v.mp4: give each a file of its own"},
        {"--log o/audio.wav --out o",
         "--log o/audio.wav is the soundtrack --out o writes: give --log another name"},
        {"--log o/frame-000012.png --out o/",
         "--log o/frame-000012.png is a frame --out o/ writes: give --log another name"},
        {"--log linked/audio.wav --out real",
         "--log linked/audio.wav is the soundtrack --out real writes: give --log another name"},
        {"--log real/.vornitch-capture.lock --out real",
         "--log real/.vornitch-capture.lock is the lock file --out real writes: give --log "
         "another name"},
        {"--log o --out o", "--log o is the folder of --out o"},
        {"--video o.mkv --out o.mkv", "--video o.mkv is the folder of --out o.mkv"},
    };
    for (const RefusedOutput& c : cases) {
        const ToolResult r = runTool(encoder + kCapture + " --seed 1 " + c.options, folder);
        EXPECT_EQ(1, r.status) << c.options;
        EXPECT_EQ(std::string("vornitch-capture: ") + c.line + "\n", r.err) << c.options;
        EXPECT_EQ("", r.out) << c.options << ": the run never started";
    }
    for (const char* none : {"o", "o.mkv", "v.mkv", "v.mp4"})
        EXPECT_FALSE(std::filesystem::exists(path(none))) << none;
    EXPECT_TRUE(std::filesystem::is_empty(path("real")));
    EXPECT_EQ(std::vector<std::string>{}, partialFiles(folder.string()));
}

// A second capture into a folder one is writing in is refused on one line
// (--force or not), and the first one's frames stay its own. A file of the
// user's under a temporary name is never removed.
TEST_F(CaptureOutput, ASecondCaptureIntoAFolderInUseIsRefusedOnOneLine) {
    // At 1920 x 1440 each frame takes a while: the run is still going when
    // the second comes.
    const pid_t pid = startCapture(
        {"--out", path("two"), "--log", path("one.tsv"), "--scale", "6", "--seed", "1"});
    ASSERT_GE(pid, 0);
    waitFor(path("two/frame-000020.png"));
    for (const char* force : {"", " --force"}) {
        const ToolResult r =
            runTool(kCapture + " --out two --log second.tsv --seed 2" + force, folder);
        EXPECT_EQ(1, r.status) << force;
        EXPECT_EQ(
            "vornitch-capture: two is in use by another capture (it holds "
            "two/.vornitch-capture.lock); give --out another folder, or wait for it to "
            "end\n",
            r.err)
            << force;
        EXPECT_EQ("", r.out) << force;
    }
    kill(pid, SIGINT);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(130, WEXITSTATUS(raw)) << slurp(path("stdout.txt"));
    EXPECT_FALSE(std::filesystem::exists(path("second.tsv")));
    std::size_t pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path("two")))
        if (entry.path().extension() == ".png") ++pngs;
    EXPECT_EQ(lineCount(slurp(path("one.tsv"))) - 1, pngs) << "every frame is the first run's";
    expectTrueWav(path("two/audio.wav"));
    EXPECT_FALSE(std::filesystem::exists(path("two/.vornitch-capture.lock"))) << "let go of";

    // Once it has ended, the folder takes another run.
    writeFile(path("notes.partial"), {'m', 'i', 'n', 'e'});
    const ToolResult r = runTool(
        kCapture + " --out two --force --every 1000 --key-at 0 --seed 2 --log notes", folder);
    EXPECT_EQ(0, r.status) << r.err;
    expectWholeLog(path("notes"));
    EXPECT_EQ("mine", slurp(path("notes.partial"))) << "the user's own file stays";
}

// A file put under an output's temporary name during the run is not the
// file written: it never takes the output's name, and is left where it is.
TEST_F(CaptureOutput, AFileSwappedInUnderATemporaryNameNeverTakesTheRealName) {
    writeFile(path("outside"), {'o', 'k'});
    const pid_t pid = startCapture({"--out", path("o"), "--scale", "4", "--seed", "1"});
    ASSERT_GE(pid, 0);
    waitFor(path("o/frame-000040.png"));
    kill(pid, SIGSTOP);  // the swap, while the run holds still
    const std::string partial = path("o/audio.wav.partial");
    ASSERT_TRUE(std::filesystem::exists(partial));
    std::filesystem::remove(partial);
    std::filesystem::create_symlink("../outside", partial);
    kill(pid, SIGCONT);
    kill(pid, SIGINT);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(1, WEXITSTATUS(raw));
    const std::string printed = slurp(path("stdout.txt"));
    EXPECT_NE(std::string::npos,
              printed.find("vornitch-capture: cannot write " + path("o/audio.wav") +
                           ": its temporary file " + partial +
                           " was replaced by another while it was written\n"))
        << printed;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path("o/audio.wav"))));
    EXPECT_TRUE(std::filesystem::is_symlink(partial)) << "not ours: left as it is";
    EXPECT_EQ("ok", slurp(path("outside")));
}

// The last line says what the capture made and how long it runs, or after
// a signal what was kept (ASignalStopsAtAFrameAndFinishesEveryFile).
TEST_F(CaptureOutput, TheLastLineSaysWhatWasWritten) {
    ToolResult r = runTool(
        kCapture + " --out out --every 1000 --log log.tsv --intro-frames 70 --key-at 0 --seed 1",
        folder);
    ASSERT_EQ(0, r.status) << r.err;
    const std::size_t frames = lineCount(slurp(path("log.tsv"))) - 1;
    std::size_t pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path("out")))
        if (entry.path().extension() == ".png") ++pngs;
    // The run's length, to a tenth of a second: the soundtrack's.
    const std::size_t cut = r.err.rfind(", ");
    ASSERT_NE(std::string::npos, cut) << r.err;
    const std::string length = r.err.substr(cut + 2, r.err.size() - cut - 3);
    EXPECT_NEAR(loggedSeconds(path("log.tsv")), std::stod(length), 0.051) << r.err;
    EXPECT_EQ(" s", length.substr(length.size() - 2)) << length;
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); };
    EXPECT_EQ("vornitch-capture: wrote log.tsv: " + count(frames) + ", " + length +
                  "; out: " + count(pngs) + " and audio.wav, " + length + "\n",
              r.err);

    // With the log on standard output the credits go to standard error, before it.
    r = runTool(kCapture + " --log - --intro-frames 70 --key-at 0 --seed 1", folder);
    ASSERT_EQ(0, r.status) << r.err;
    const std::string last =
        "\nvornitch-capture: wrote the log on standard output: " + count(frames) + ", " + length +
        "\n";
    ASSERT_GE(r.err.size(), last.size()) << r.err;
    EXPECT_EQ(last, r.err.substr(r.err.size() - last.size())) << r.err;
}

// A rerun into the same folder with --force holds this run's frames only.
TEST_F(CaptureOutput, ForceRemovesTheFramesOfAnotherRunFirst) {
    std::filesystem::create_directories(path("out"));
    writeFile(path("elsewhere.png"), {1});
    std::filesystem::create_symlink("../elsewhere.png", path("out/frame-999999.png"));
    // With --every 1000 this run does not write frame 500, so the old file would survive unless
    // --force removed it. A frame number that is written again would prove nothing.
    writeFile(path("out/frame-000500.png"), {1});
    writeFile(path("out/notes.txt"), {1});
    const ToolResult r = runTool(
        kCapture + " --out out --force --every 1000 --key-at 0 --seed 1 --log log.tsv", folder);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(path("out")))
        if (entry.path().extension() == ".png") frames.push_back(entry.path().filename().string());
    // A folder is listed in no particular order. The numbers are padded to six digits, so sorting
    // by name also sorts by number.
    std::sort(frames.begin(), frames.end());
    std::vector<std::string> logged;
    // The log has a line for every frame while PNGs are kept for one in a thousand: 2500 logged
    // frames would mean the files 0, 1000 and 2000.
    for (std::size_t frame = 0; frame < lineCount(slurp(path("log.tsv"))) - 1; frame += 1000) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06zu.png", frame);
        logged.push_back(name);
    }
    EXPECT_EQ(logged, frames);
    EXPECT_TRUE(std::filesystem::exists(path("out/notes.txt"))) << "only frames are removed";
    EXPECT_EQ(std::string(1, '\1'), slurp(path("elsewhere.png")))
        << "a link goes, not what it names";
}

struct FailedWrite {
    const char* setup;  // a shell prefix that makes one write fail
    const char* failing;
    const char* line;
    const char* options;  // besides --out, --every, --log and --seed
};

TEST_F(CaptureOutput, AWriteErrorNamesTheFileAndTheRunStopsWithEveryOtherFileWhole) {
    const FailedWrite cases[] = {
        // No file may grow past 1 MiB: the soundtrack is the first to reach it.
        {"ulimit -f 2048; trap '' XFSZ; ", "out/audio.wav",
         "cannot write out/audio.wav: File too large", " --every 1000"},
        // The first frame at 2880 x 2160 is 88 KiB (97 KiB where zlib compresses it), past
        // the 32 (or 64) KiB a file may have; the soundtrack at 11 kB a second is not, as
        // the run waits for the frames.
        {"ulimit -f 64; trap '' XFSZ; ", "out/frame-000000.png",
         "cannot write out/frame-000000.png: File too large",
         " --scale 9 --sound rate=11025,bits=8,stereo=no"},
    };
    for (const FailedWrite& c : cases) {
        std::filesystem::remove_all(path("out"));
        std::filesystem::remove(path("log.tsv"));
        const ToolResult r = runTool(
            std::string(c.setup) + kCapture + " --out out --log log.tsv --seed 1" + c.options,
            folder);
        EXPECT_EQ(1, r.status) << c.failing;
        // The failure, then what was kept: the log, and what else did not fail.
        const std::string lines = r.err;
        const bool pngFailed = std::string(c.failing).find(".png") != std::string::npos;
        // The frames are written on threads of their own, many in flight:
        // where they are slow to make (a sanitizer's build) or many at once
        // (many cores), the soundtrack may reach the limit too, before or
        // after the frame. It then fails as well, and is said and not kept
        // either; each failure is one line, before what was kept.
        const std::string soundLine =
            "vornitch-capture: cannot write out/audio.wav: File too large\n";
        const bool soundFailedToo = pngFailed && lines.find(soundLine) != std::string::npos;
        const std::string failure = "vornitch-capture: " + std::string(c.line) + "\n";
        EXPECT_TRUE(lines.find(failure) == 0 || (soundFailedToo && lines.find(soundLine) == 0 &&
                                                 lines.find(failure) == soundLine.size()))
            << c.failing << ": " << lines;
        EXPECT_NE(std::string::npos, lines.find("\nvornitch-capture: kept log.tsv: ")) << lines;
        EXPECT_EQ(soundFailedToo ? 3u : 2u, lineCount(lines)) << lines;
        EXPECT_NE(std::string::npos, r.out.find(kLastCredit)) << c.failing;
        expectWholeLog(path("log.tsv"));
        EXPECT_LT(lineCount(slurp(path("log.tsv"))), 1000u) << c.failing << ": the run stopped";
        EXPECT_FALSE(std::filesystem::exists(path(c.failing))) << "what failed is not left";
        EXPECT_EQ(std::vector<std::string>{}, partialFiles(path("out"))) << c.failing;
        if (soundFailedToo) {
            EXPECT_FALSE(std::filesystem::exists(path("out/audio.wav")));
        } else if (pngFailed) {
            expectTrueWav(path("out/audio.wav"));
        } else {
            RgbImage image;
            std::string error;
            EXPECT_TRUE(readPng(path("out/frame-000000.png"), image, error, 64000)) << error;
        }
    }
}

// What links planted in the output folder lead to is never written: a link
// under a temporary name is left as it is (another name is taken), one under
// an output's name refused.
TEST_F(CaptureOutput, LinksInTheOutputFolderAreNeverWrittenThrough) {
    writeFile(path("outside"), {'o', 'k'});
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_symlink("../outside", path("out/audio.wav.partial"));
    std::filesystem::create_symlink("../outside", path("out/frame-000000.png.partial"));
    std::filesystem::create_symlink("outside", path("log.tsv.partial"));
    ToolResult r =
        runTool(kCapture + " --out out --every 1000 --key-at 0 --seed 1 --log log.tsv", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("ok", slurp(path("outside")));
    expectTrueWav(path("out/audio.wav"));
    expectWholeLog(path("log.tsv"));
    EXPECT_FALSE(std::filesystem::is_symlink(path("out/audio.wav")));
    for (const char* planted :
         {"out/audio.wav.partial", "out/frame-000000.png.partial", "log.tsv.partial"})
        EXPECT_TRUE(std::filesystem::is_symlink(path(planted))) << planted << ": not ours";

    std::filesystem::remove_all(path("out"));
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_symlink("../outside", path("out/audio.wav"));
    r = runTool(kCapture + " --out out --every 1000 --key-at 0 --seed 1", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("vornitch-capture: cannot write out/audio.wav: it is a symbolic link\n", r.err);
    EXPECT_EQ("ok", slurp(path("outside")));
}

struct BadEncoder {
    const char* script;
    const char* line;
};

TEST_F(CaptureOutput, AnEncoderThatFailsIsReportedAndLeavesNoVideo) {
    const BadEncoder cases[] = {
        {"exit 3",
         "ffmpeg, encoding v.mp4, ended before the last frame (exit status 3); no video is "
         "written"},
        {"cat > /dev/null; exit 0", "ffmpeg wrote no video for v.mp4"},
    };
    for (const BadEncoder& c : cases) {
        const ToolResult r = runTool(withFakeEncoder(c.script) + kCapture +
                                         " --video v.mp4 --intro-frames 70 --key-at 0 --seed 1",
                                     folder);
        EXPECT_EQ(1, r.status) << c.script << ": " << r.err;
        EXPECT_EQ("vornitch-capture: " + std::string(c.line) + "\nvornitch-capture: kept nothing\n",
                  r.err)
            << c.script;
        EXPECT_NE(std::string::npos, r.out.find(kLastCredit));
        EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v.mp4")) << c.script;
    }
}

// An encoder that never reads: the run still stops on the first signal,
// ends the encoder's whole process group and leaves nothing of the video.
TEST_F(CaptureOutput, AStuckEncoderIsEndedOnASignal) {
    const std::string pidsFile = "'" + path("encoder.pids") + "'";
    withFakeEncoder("echo $$ > " + pidsFile + "; sleep 1000 & echo $! >> " + pidsFile + "; wait");
    const std::string video = path("v.mp4");
    const pid_t pid = startCapture({"--video", video, "--seed", "1"},
                                   (folder / "fake").string() + ":" + std::getenv("PATH"));
    ASSERT_GE(pid, 0);
    // The signal comes once the capture is stuck: the encoder's pipe is full.
    std::string scriptPid;
    bool stuck = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stuck && std::chrono::steady_clock::now() < deadline) {
        std::istringstream(slurp(path("encoder.pids"))) >> scriptPid;
        stuck = !scriptPid.empty() && stdinPipeFull(scriptPid);
        if (!stuck) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(stuck) << "the encoder's pipe filled up within 60 s";
    kill(pid, SIGTERM);
    int raw = 0;
    ASSERT_EQ(pid, waitpid(pid, &raw, 0));
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(1, WEXITSTATUS(raw));
    EXPECT_NE(std::string::npos,
              slurp(path("stdout.txt"))
                  .find("vornitch-capture: ffmpeg, encoding " + video +
                        ", stopped taking frames and was ended; no video is written\n"))
        << slurp(path("stdout.txt"));
    std::istringstream pids(slurp(path("encoder.pids")));
    std::string encoderPid;
    int ended = 0;
    while (pids >> encoderPid) {
        EXPECT_TRUE(processEnded(encoderPid)) << encoderPid;
        ++ended;
    }
    EXPECT_EQ(2, ended) << "the script and what it started";
    EXPECT_EQ(std::vector<std::string>{}, namesStarting(folder, "v.mp4"));
}

}  // namespace
