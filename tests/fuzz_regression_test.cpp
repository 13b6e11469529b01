// Every kept fuzz input, the seed corpus and each finding, replayed through
// its target's entry point in the regular build (and, in the sanitizer
// build, under AddressSanitizer and UndefinedBehaviorSanitizer). An entry
// aborts on a broken promise; the line before it names the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "fuzz_entries.h"

namespace {

struct FuzzTarget {
    const char* name;  // its folder under fuzz/corpus and fuzz/regressions
    void (*entry)(const std::uint8_t*, std::size_t);
};

const FuzzTarget kTargets[] = {
    {"pak_picture", fuzzPakPicture},
    {"module", fuzzModule},
    {"png", fuzzPngReader},
    {"png_writer", fuzzPngWriter},
    {"tga", fuzzTgaReader},
    {"pak_walk", fuzzPakWalk},
    {"song_capture", fuzzSongCapture},
    {"capture_run", fuzzCaptureRun},
    {"program_options", fuzzProgramOptions},
};

void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}

std::vector<std::filesystem::path> keptInputs(const char* target) {
    std::vector<std::filesystem::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path folder =
            std::filesystem::path(buildPaths::fuzzDir) / kind / target;
        if (!std::filesystem::is_directory(folder)) continue;  // no findings yet
        for (const auto& item : std::filesystem::directory_iterator(folder))
            if (item.is_regular_file()) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzInputs : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzInputs, EveryKeptInputPassesThroughItsEntryPoint) {
    const std::vector<std::filesystem::path> files = keptInputs(GetParam().name);
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s\n", file.string().c_str());
        GetParam().entry(bytes.data(), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& target) {
                             return std::string(target.param.name);
                         });

}  // namespace
