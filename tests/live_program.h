// live_program.h - the real program started as a desktop launcher starts it,
// for the tests that drive its window on a private X server (xvfb_server.h)
// with xdotool.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// Starts `program` with `args` in the current folder: no terminal (standard
// input /dev/null, its output in out.txt and err.txt), no sound output, the
// settings in `configFolder`, and `environment` (NAME=VALUE) for it alone.
inline pid_t startWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& configFolder,
                                  const std::vector<std::string>& environment = {}) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (std::freopen("out.txt", "w", stdout) == nullptr ||
            std::freopen("err.txt", "w", stderr) == nullptr ||
            std::freopen("/dev/null", "r", stdin) == nullptr)
            _exit(126);
        setenv("SDL_AUDIODRIVER", "none", 1);
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);  // no settings of the user's
        unsetenv("WAYLAND_DISPLAY");
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Waits up to 10 s for the window of process `pid`; false when none came
// or the process ended first.
inline bool waitForWindow(pid_t pid) {
    const std::string search =
        "xdotool search --pid " + std::to_string(pid) + " --name '^Vornitch$'";
    for (int i = 0; i < 100; ++i) {
        if (runTool(search).status == 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Why the window cannot be driven here, or "" when xdotool and xwd are there.
inline std::string windowToolsMissing() {
    return runTool("command -v xdotool && command -v xwd").status == 0
               ? ""
               : "xdotool and xwd (Debian packages xdotool, x11-apps) are needed to drive the "
                 "window";
}
