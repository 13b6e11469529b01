#include "common/partial_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool commitPartial(const std::string& path, std::string& error) {
    // std::filesystem's rename replaces an existing file on every system;
    // C's rename() does not on Windows.
    std::error_code ec;
    std::filesystem::rename(partialName(path), path, ec);
    if (!ec) return true;
    error = "cannot write " + path + ": " + ec.message();
    discardPartial(path);
    return false;
}

void discardPartial(const std::string& path) {
    std::remove(partialName(path).c_str());
}
