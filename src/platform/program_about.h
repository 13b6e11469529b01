// program_about.h - what each of our programs says of itself on --version:
// its name and version, the project's copyright and licence, and where the
// third-party code it holds is listed.
#pragma once

#include <string>

// The names our programs go by, which begin each line they say
// (console.h, programLine): the window's and the page's presentation, and
// both captures.
constexpr const char* kLiveProgramName = "vornitch";
constexpr const char* kCaptureProgramName = "vornitch-capture";

// The release's version, as CMake's project() gives it ("0.2.0").
const char* programVersion();

// Three lines for --version, ending in a line end:
//     vornitch-pak 0.2.0
//     Copyright (c) 2026 the Vornitch authors. MIT licence (LICENSE).
//     Third-party code in this program and its licences: THIRD-PARTY.txt.
std::string versionText(const std::string& program);
