#include "platform/program_about.h"

#ifndef VORNITCH_VERSION
#define VORNITCH_VERSION "unknown"
#endif

const char* programVersion() {
    return VORNITCH_VERSION;
}

std::string versionText(const std::string& program) {
    return program + " " + VORNITCH_VERSION +
           "\n"
           "Copyright (c) 2026 the Vornitch authors. MIT licence (LICENSE).\n"
           "Third-party code in this program and its licences: THIRD-PARTY.txt.\n";
}
