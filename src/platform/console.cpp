#include "platform/console.h"

#include <cstdio>

void consolePrint(const char* text) {
    std::printf("%s", text);
}

void consoleFlush() {
    std::fflush(stdout);
}
