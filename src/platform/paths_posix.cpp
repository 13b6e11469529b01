// The folders on Linux and other POSIX systems (macOS included).
#include <unistd.h>

#include <filesystem>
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
