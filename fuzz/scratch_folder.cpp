#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

std::filesystem::path& scratchPath() {
    static std::filesystem::path path;
    return path;
}

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchPath(), ignored);
}

const std::filesystem::path& scratchFolder() {
    if (!scratchPath().empty()) return scratchPath();
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    fuzzRequire(!error, "no temporary folder for the fuzz scratch files");
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            base / ("vornitch-fuzz-" + std::to_string(random()) + std::to_string(random()));
        if (std::filesystem::create_directory(path, error)) {
            scratchPath() = path;
            break;
        }
    }
    fuzzRequire(!scratchPath().empty(), "cannot make a fuzz scratch folder");
    std::atexit(removeScratchFolder);
    return scratchPath();
}

}  // namespace

std::string writeScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (scratchFolder() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzzRequire(file != nullptr, "cannot create a fuzz scratch file");
    // An empty vector's data() may be null, which fwrite may not be given.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    fuzzRequire(std::fclose(file) == 0 && written, "cannot write a fuzz scratch file");
    return path;
}

void fuzzRequire(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}
