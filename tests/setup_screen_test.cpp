// The setup screen: when it is wanted, and the real page driven through a
// pseudo-terminal (its key handling alone: setup_model_test.cpp).
#include "soundkit/setup_screen.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_paths.h"
#include "sequence/calm.h"
#include "xvfb_server.h"

namespace {

TEST(SetupWanted, FollowsShowSetupImssetupAndNoSound) {
    SoundSettings s;
    setSoundDefaults(s);
    unsetenv("IMSSETUP");
    EXPECT_TRUE(setupScreenWanted(s)) << "showSetup 1 always shows it";
    s.showSetup = 0;
    EXPECT_FALSE(setupScreenWanted(s)) << "showSetup 0 and no IMSSETUP: detection only";
    setenv("IMSSETUP", "", 1);
    EXPECT_TRUE(setupScreenWanted(s)) << "IMSSETUP set, even empty";
    s.noSound = 1;
    s.showSetup = 1;
    EXPECT_FALSE(setupScreenWanted(s)) << "noSound: neither detection nor the screen";
    unsetenv("IMSSETUP");
}

// Starts `program` on a pseudo-terminal; `master` is the terminal's side.
// With `ignoreHangUp` it ignores SIGHUP (as under nohup), so a hung-up
// terminal reaches the page instead of ending the process. `environment`
// holds NAME=VALUE entries set for it alone.
pid_t startOnTerminal(int& master, bool ignoreHangUp, const std::vector<std::string>& command,
                      const std::vector<std::string>& environment = {}) {
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "none", 1);  // no outputs: the list is "quiet" only
        unsetenv("IMSSETUP");
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        if (ignoreHangUp) signal(SIGHUP, SIG_IGN);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

pid_t startProbe(int& master, bool ignoreHangUp) {
    return startOnTerminal(master, ignoreHangUp, {buildPaths::setupProbe});
}

// Reads what the probe shows until nothing comes for `ms`; false once the
// terminal is closed.
bool drain(int master, std::string& output, int ms) {
    pollfd fd{master, POLLIN, 0};
    char buffer[4096];
    while (poll(&fd, 1, ms) > 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Runs `command` (the probe by default) on a pseudo-terminal, typing `keys`
// one at a time (an arrow key is its whole escape sequence, as a terminal
// sends it).
std::string runOnTerminal(const std::vector<std::string>& keys,
                          const std::vector<std::string>& command = {buildPaths::setupProbe},
                          const std::vector<std::string>& environment = {}) {
    int master = -1;
    const pid_t child = startOnTerminal(master, false, command, environment);
    std::string output;
    drain(master, output, 1500);  // the first page
    for (const std::string& key : keys) {
        if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
        // A lone Esc is told from an arrow's sequence by a pause.
        drain(master, output, key == "\x1b" ? 200 : 40);
    }
    while (drain(master, output, 3000)) {
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    return output;
}

std::string runProbe(const std::vector<std::string>& keys) {
    return runOnTerminal(keys);
}

TEST(SetupScreenOnATerminal, ReturnTwiceStartsWithTheChangedValues) {
    // Down to "rate", Right: 48000; Down to "16 bit", Right: 8-bit.
    const std::string down = "\x1b[B", right = "\x1b[C";
    const std::string out = runProbe({down, right, down, right, "\r", "\r"});
    for (const char* label :
         {" device:", "   port:", "  port2:", "    dma:", "   dma2:", "    irq:", "   irq2:",
          "   rate:", " 16 bit:", " stereo:", "intrplt:", "amplify:", "panning:", " reverb:",
          " chorus:", "   srnd:"})
        EXPECT_NE(std::string::npos, out.find(label)) << label;
    EXPECT_NE(std::string::npos, out.find("quiet (no sound output found)"));
    EXPECT_NE(std::string::npos, out.find("result=1 device=quiet rate=48000 sixteen=0 stereo=1"))
        << out.substr(out.size() > 300 ? out.size() - 300 : 0);
}

TEST(SetupScreenOnATerminal, EscTwiceQuitsAndInitFails) {
    const std::string out = runProbe({"\x1b", "\x1b"});
    EXPECT_NE(std::string::npos, out.find("result=0"))
        << out.substr(out.size() > 300 ? out.size() - 300 : 0);
}

// The terminal goes away while the page waits for a key: the page ends as
// Esc twice would, and the start fails.
TEST(SetupScreenOnATerminal, AHangUpQuitsThePage) {
    for (const std::string& typed : {std::string(), std::string("\x1b")}) {
        int master = -1;
        const pid_t child = startProbe(master, true);
        std::string output;
        drain(master, output, 1500);
        ASSERT_NE(std::string::npos, output.find(" device:")) << "the page is up";
        if (!typed.empty()) {
            ASSERT_EQ(1, write(master, typed.data(), 1));
            drain(master, output, 200);
        }
        close(master);
        // Not a timing check: a page that spins would never end, so the
        // probe is stopped after a generous while.
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300 && ended == 0; ++i) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) usleep(50 * 1000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the page did not end on the hang-up (typed " << typed.size() << " keys)";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "typed " << typed.size();
        EXPECT_EQ(1, WEXITSTATUS(status)) << "initSound failed, as after Esc twice";
    }
}

// The real program on a terminal, its window on a private X server: what the
// page was started with is remembered, and the next start's page begins
// from it. SDL's dummy audio driver lists a default output, so the device
// row has a choice. Ctrl+C ends each run once the page is done.
TEST(SetupScreenOnATerminal, TheProgramRemembersWhatThePageStartedWith) {
    XvfbServer server;
    if (!server.start()) GTEST_SKIP() << "no X server for the window: " << server.error();
    char folder[] = "/tmp/vornitch-settings-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string config = std::string("XDG_CONFIG_HOME=") + folder;
    const std::vector<std::string> program = {buildPaths::program, "--data", buildPaths::dataDir};
    const std::vector<std::string> environment = {config, "DISPLAY=" + server.display(),
                                                  "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};
    const std::string down = "\x1b[B", right = "\x1b[C", left = "\x1b[D", stop = "\x03";

    const std::string up = "\x1b[A";
    // Up to "calm", Right: yes, Down back to "device"; Left on "device": from
    // the default output to quiet; Down to "rate", Right: 48000; Down twice
    // to "stereo", Right: mono.
    const std::string first =
        runOnTerminal({up, right, down, left, down, right, down, down, right, "\r", "\r", stop},
                      program, environment);
    ASSERT_NE(std::string::npos, first.find("device: default output")) << "detection's choice";
    EXPECT_NE(std::string::npos, first.find(kSetupFlashWarning)) << "the page warns of flashing";
    std::ifstream saved(std::string(folder) + "/vornitch/sound.conf");
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(std::string::npos, text.find("device=quiet\n")) << text;
    EXPECT_NE(std::string::npos, text.find("rate=48000")) << text;
    EXPECT_NE(std::string::npos, text.find("stereo=no")) << text;
    EXPECT_NE(std::string::npos, text.find("calm=yes\n")) << text;

    const std::string again = runOnTerminal({"\x1b", "\x1b", stop}, program, environment);
    EXPECT_NE(std::string::npos, again.find("48000 Hz")) << "the page starts from the saved rate";
    EXPECT_NE(std::string::npos, again.find("device: quiet")) << "and from the saved device";
    EXPECT_NE(std::string::npos, again.find("calm: yes")) << "and the saved calm choice";
    EXPECT_EQ(std::string::npos, again.find("device: default output"));
    EXPECT_NE(std::string::npos, again.find("Esc twice: go on without sound"));
    std::filesystem::remove_all(folder);
}

}  // namespace
