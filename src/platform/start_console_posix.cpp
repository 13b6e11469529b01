// On POSIX systems a program keeps the terminal it was started from.
#include <cstdio>

#include "platform/console.h"
#include "platform/start_console.h"

void useStartingConsole() {}

void reportFatalError(const std::string& line) {
    printText(stderr, "%s\n", line.c_str());
}

void showUnseenProblems(const std::function<std::vector<std::string>()>&) {}

bool holdOwnConsoleAtExit() {
    return false;
}

std::string ownConsoleHint(const std::string&) {
    return "";
}
