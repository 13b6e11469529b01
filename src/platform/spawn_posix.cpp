#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/spawn.h"
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/session.h"

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The child's exit status once it has ended within `limitMs`; -1 when it
// ended by a signal, -2 when it is still running after the limit.
int waitAtMost(int pid, int limitMs) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (msSince(start) >= limitMs) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Starts `args` with its standard input from `stdinFrom` and its standard
// output to `stdoutTo` (-1: ours); the other ends are closed in the child.
int startChild(const std::vector<std::string>& args, int stdinFrom, int stdoutTo,
               const std::vector<int>& closeInChild) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid > 0) setpgid(pid, pid);  // as the child does: either may come first
    if (pid != 0) return pid;
    // Its own process group: Ctrl+C in the terminal goes to us alone, and
    // we end its input at a frame boundary. It gets the default SIGPIPE
    // back, which we ignore.
    setpgid(0, 0);
#ifdef __linux__
    // Killed outright, we take it with us instead of leaving it running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
#else
    (void)parent;
#endif
    std::signal(SIGPIPE, SIG_DFL);
    if (stdinFrom >= 0) dup2(stdinFrom, STDIN_FILENO);
    if (stdoutTo >= 0) dup2(stdoutTo, STDOUT_FILENO);
    for (const int fd : closeInChild) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

bool programFound(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string whereToPutProgram(const std::string& program) {
    return "install it (Debian package " + program + ")";
}

SpawnedProcess spawnProgram(const std::vector<std::string>& args, bool feedStdin) {
    SpawnedProcess process;
    int fds[2] = {-1, -1};
    if (feedStdin && pipe(fds) != 0) return process;
    const std::vector<int> pipeEnds =
        feedStdin ? std::vector<int>{fds[0], fds[1]} : std::vector<int>{};
    const int pid = startChild(args, fds[0], -1, pipeEnds);
    if (feedStdin) close(fds[0]);
    if (pid < 0) {
        if (feedStdin) close(fds[1]);
        return process;
    }
    process.pid = pid;
    if (feedStdin) {
        // Written without blocking, so that a reader that stops is noticed.
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        process.stdinFd = fds[1];
    }
    return process;
}

bool feedProgram(SpawnedProcess& process, const void* bytes, std::size_t size, int stallLimitMs) {
    const auto* next = static_cast<const char*>(bytes);
    Clock::time_point lastTaken = Clock::now();
    while (size > 0) {
        const ssize_t n = write(process.stdinFd, next, size);
        if (n > 0) {
            next += n;
            size -= static_cast<std::size_t>(n);
            lastTaken = Clock::now();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        const int limitMs =
            quitRequested() && kStallAfterQuitMs < stallLimitMs ? kStallAfterQuitMs : stallLimitMs;
        if (msSince(lastTaken) >= limitMs) {
            process.stalled = true;
            endProgram(process);
            return false;
        }
        pollfd writable{process.stdinFd, POLLOUT, 0};
        poll(&writable, 1, 20);  // a signal ends the wait early, too
    }
    return true;
}

int finishProgram(SpawnedProcess& process, int limitMs) {
    if (process.stdinFd >= 0) close(process.stdinFd);
    process.stdinFd = -1;
    if (process.pid < 0) return -1;
    const int status = waitAtMost(process.pid, limitMs);
    if (status == -2) {
        process.stalled = true;
        endProgram(process);
        return -1;
    }
    process.pid = -1;
    return status;
}

void endProgram(SpawnedProcess& process) {
    if (process.stdinFd >= 0) close(process.stdinFd);
    process.stdinFd = -1;
    if (process.pid < 0) return;
    kill(-process.pid, SIGTERM);
    if (waitAtMost(process.pid, 1000) == -2) {
        kill(-process.pid, SIGKILL);
        waitAtMost(process.pid, 5000);
    }
    // Whatever else it started in its group goes too.
    kill(-process.pid, SIGKILL);
    process.pid = -1;
}

void killProgram(const SpawnedProcess& process) {
    if (process.pid > 0) kill(-process.pid, SIGKILL);
}

bool programOutput(const std::vector<std::string>& args, std::string& text, int limitMs) {
    text.clear();
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) return false;
    SpawnedProcess process;
    process.pid = startChild(args, -1, fds[1], {fds[0], fds[1]});
    close(fds[1]);
    if (process.pid < 0) {
        close(fds[0]);
        return false;
    }
    const Clock::time_point start = Clock::now();
    char buffer[4096];
    for (;;) {
        const long long left = limitMs - msSince(start);
        if (left <= 0) break;
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left < 100 ? left : 100)) <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const long long left = limitMs - msSince(start);
    return finishProgram(process, static_cast<int>(left > 0 ? left : 0)) == 0;
}
