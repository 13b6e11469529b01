// The folders on Linux and other POSIX systems (macOS included).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8_path.h"

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#ifndef VORNITCH_INSTALLED_DATA_DIR
#define VORNITCH_INSTALLED_DATA_DIR ""
#endif

std::string executableFolder() {
    std::string path;
#if defined(__APPLE__)
    char buffer[4096];
    std::uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) == 0) path = buffer;
#else
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, static_cast<std::size_t>(n));
#endif
    if (path.empty()) return "";
    std::error_code ec;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(pathFromUtf8(path), ec);
    return utf8FromPath((ec ? pathFromUtf8(path) : resolved).parent_path());
}

std::string installedDataFolder() {
    const std::string exe = executableFolder();
    if (!exe.empty()) {
        const std::filesystem::path beside = pathFromUtf8(exe).parent_path() / "share" / "vornitch";
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) return utf8FromPath(beside);
    }
    return VORNITCH_INSTALLED_DATA_DIR;
}

std::string userConfigFolder() {
    const std::string xdg = environmentUtf8("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/vornitch";
    const std::string home = environmentUtf8("HOME");
    if (!home.empty()) return home + "/.config/vornitch";
    return "";
}

namespace {

// The value of `line` if it is the pictures entry of a user-dirs.dirs file
// (XDG_PICTURES_DIR="$HOME/Pictures", or a path from /), with $HOME replaced
// by `home` and shell escapes undone; else empty. "$HOME" alone means the
// entry is switched off.
std::string picturesEntry(const std::string& line, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) return "";
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string path;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        path += value[i];
    }
    const std::string homeWord = "$HOME";
    if (path.compare(0, homeWord.size(), homeWord) == 0) {
        const std::string rest = path.substr(homeWord.size());
        if (rest.empty() || rest == "/" || rest[0] != '/' || home.empty()) return "";
        return home + rest;
    }
    return path.size() > 1 && path[0] == '/' ? path : "";
}

std::string picturesFromUserDirs(const std::string& home) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (!home.empty())
        config = home + "/.config";
    else
        return "";
    std::ifstream file(pathFromUtf8(config + "/user-dirs.dirs"));
    std::string found;
    for (std::string line; std::getline(file, line);) {
        const std::string entry = picturesEntry(line, home);
        if (!entry.empty()) found = entry;  // the last entry counts, as in the shell
    }
    return found;
}

}  // namespace

std::string userPicturesFolder() {
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue != nullptr ? homeValue : "";
    const std::string fromUserDirs = picturesFromUserDirs(home);
    if (!fromUserDirs.empty()) return fromUserDirs;
    if (home.empty()) return "";
    std::error_code ec;
    const std::string pictures = home + "/Pictures";
    return std::filesystem::is_directory(pathFromUtf8(pictures), ec) ? pictures : "";
}
