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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// Starts `program` with `args` in `folder` (its data, out.txt and err.txt for
// its output): no terminal (standard input /dev/null), no sound output, the
// settings in `folder`/config, and `environment` (NAME=VALUE) for it alone.
inline pid_t startWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& folder,
                                  const std::vector<std::string>& environment = {}) {
    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    const std::string config = (folder / "config").string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || std::freopen(out.c_str(), "w", stdout) == nullptr ||
            std::freopen(err.c_str(), "w", stderr) == nullptr ||
            std::freopen("/dev/null", "r", stdin) == nullptr)
            _exit(126);
        setenv("SDL_AUDIODRIVER", "none", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);  // no settings of the user's
        unsetenv("WAYLAND_DISPLAY");
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Waits up to 10 s for the window of process `pid`; false when none came
// or the process ended first. `folder` holds runTool's files.
inline bool waitForWindow(pid_t pid, const std::filesystem::path& folder) {
    const std::string search =
        "xdotool search --pid " + std::to_string(pid) + " --name '^Vornitch$'";
    for (int i = 0; i < 100; ++i) {
        if (runTool(search, folder).status == 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Why the window cannot be driven here, or "" when xdotool and xwd are there.
inline std::string windowToolsMissing(const std::filesystem::path& folder) {
    return runTool("command -v xdotool && command -v xwd", folder).status == 0
               ? ""
               : "xdotool and xwd (Debian packages xdotool, x11-apps) are needed to drive the "
                 "window";
}
