#include "common/partial_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool commitPartial(const std::string& path, std::string& error) {
    if (std::rename(partialName(path).c_str(), path.c_str()) == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(errno);
    discardPartial(path);
    return false;
}

void discardPartial(const std::string& path) {
    std::remove(partialName(path).c_str());
}
