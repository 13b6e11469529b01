// xvfb_server.h - a private X server for programs that open real windows
// (the window tests and the live benchmark). It picks a free display itself,
// so servers started side by side are never shared.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XvfbServer {
   public:
    // Starts Xvfb on a free display; on failure `error()` says why.
    bool start(const char* screen = "1600x1200x24", bool blackRoot = false) {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char* binary = nullptr;
        for (const char* c : candidates)
            if (access(c, X_OK) == 0) binary = c;
        if (binary == nullptr) {
            error_ = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        // Xvfb picks a free display itself and writes its number to the
        // pipe, so tests running side by side never share a server.
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            if (freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a server whose last client left resets, and refuses
            // the next one for a moment (a program started again in a test).
            execl(binary, binary, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                  "tcp", "-noreset", blackRoot ? "-br" : "-wr", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
            setenv("DISPLAY", display_.c_str(), 1);
            return true;
        }
        stop();
        error_ = "no Xvfb server could be started";
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~XvfbServer() { stop(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

   private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
