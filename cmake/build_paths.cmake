# vornitch_build_paths: where the tests, the fuzz entries and the benchmarks
# find this build's programs and data and the source tree's fixtures
# (support/build_paths.h). The paths are written into one generated source
# file, not onto the compile lines of the files that use them: a clone in
# another folder then compiles those files to the same objects, and the
# compiler cache serves them; only this small file is compiled again.
#
# Included after the tests' CMake file, which makes setup_probe (POSIX only).
# Under Wine the build machine's folders are drive Z:.
set(root "")
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(root "Z:")
endif()
# The programs as a test starts them (cmake/emulated.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/emulated.cmake)
foreach(target vornitch vornitch-capture vornitch-pak vornitch-measure)
    vornitch_emulated_path(${target} path)
    set(path_of_${target} "${root}${path}")
endforeach()
set(setup_probe "")
if(TARGET setup_probe)
    vornitch_emulated_path(setup_probe setup_probe)
    set(setup_probe "${root}${setup_probe}")
endif()
set(generated ${CMAKE_BINARY_DIR}/build_paths.cpp)
file(GENERATE OUTPUT ${generated} CONTENT "// Made by cmake/build_paths.cmake for this build tree.
#include \"build_paths.h\"

namespace buildPaths {
const char* const dataDir = \"${root}${VORNITCH_DATA_DIR}\";
const char* const installedDataDir = \"${VORNITCH_INSTALLED_DATA_DIR}\";
const char* const fixturesDir = \"${root}${PROJECT_SOURCE_DIR}/tests/fixtures\";
const char* const fuzzDir = \"${root}${PROJECT_SOURCE_DIR}/fuzz\";
const char* const leakSuppressions = \"${PROJECT_SOURCE_DIR}/tests/display_leaks.supp\";
const char* const program = \"${path_of_vornitch}\";
const char* const captureTool = \"${path_of_vornitch-capture}\";
const char* const pakTool = \"${path_of_vornitch-pak}\";
const char* const measureTool = \"${path_of_vornitch-measure}\";
const char* const setupProbe = \"${setup_probe}\";
}  // namespace buildPaths
")
add_library(vornitch_build_paths STATIC ${generated})
target_include_directories(vornitch_build_paths PUBLIC ${PROJECT_SOURCE_DIR}/support)
