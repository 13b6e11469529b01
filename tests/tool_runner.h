// tool_runner.h - running one of the project's programs from a test and
// keeping what it printed.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `command` is run by the shell (cmd.exe on Windows) in the current directory; the test builds
// it from fixed words and its own temporary paths only.
inline ToolResult runTool(const std::string& command) {
    ToolResult r;
    const std::string out = "tool-stdout.txt", err = "tool-stderr.txt";
#ifdef _WIN32
    // cmd.exe's own redirections; std::system gives the exit status itself.
    r.status = std::system((command + " > " + out + " 2> " + err + " < NUL").c_str());
#else
    const int raw = std::system((command + " > " + out + " 2> " + err + " < /dev/null").c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    r.out = slurp(out);
    r.err = slurp(err);
#ifdef _WIN32
    // Text written in text mode ends its lines with CR LF there.
    for (std::string* text : {&r.out, &r.err}) {
        std::string::size_type at = 0;
        while ((at = text->find("\r\n", at)) != std::string::npos) text->erase(at, 1);
    }
#endif
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}
