// build_paths.h - where the tests, the fuzz entries and the benchmarks find
// this build's programs and data, and the source tree's fixtures: absolute
// paths, written by cmake/build_paths.cmake into the build tree (link
// vornitch_build_paths). "" where this build has no such program.
#pragma once

namespace buildPaths {
extern const char* const dataDir;           // the default data this build made
extern const char* const installedDataDir;  // where an installation keeps it
extern const char* const fixturesDir;       // tests/fixtures
extern const char* const fuzzDir;           // fuzz/: the corpus and the findings
extern const char* const leakSuppressions;  // tests/display_leaks.supp
extern const char* const program;           // vornitch
extern const char* const captureTool;       // vornitch-capture
extern const char* const pakTool;           // vornitch-pak
extern const char* const measureTool;       // vornitch-measure
extern const char* const setupProbe;        // tests/setup_probe.cpp's program
}  // namespace buildPaths
