#include "common/spawn.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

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
    const pid_t pid = fork();
    if (pid < 0) {
        if (feedStdin) {
            close(fds[0]);
            close(fds[1]);
        }
        return process;
    }
    if (pid == 0) {
        // Its own process group: Ctrl+C in the terminal goes to us alone,
        // and we end its input at a frame boundary. It gets the default
        // SIGPIPE back, which we ignore.
        setpgid(0, 0);
        std::signal(SIGPIPE, SIG_DFL);
        if (feedStdin) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    process.pid = pid;
    if (feedStdin) {
        close(fds[0]);
        process.stdinFd = fds[1];
    }
    return process;
}

bool feedProgram(SpawnedProcess& process, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = write(process.stdinFd, next, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        next += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int finishProgram(SpawnedProcess& process) {
    if (process.stdinFd >= 0) close(process.stdinFd);
    process.stdinFd = -1;
    if (process.pid < 0) return -1;
    int status = 0;
    if (waitpid(process.pid, &status, 0) != process.pid) return -1;
    process.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
