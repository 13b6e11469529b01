// The folders on Windows. The release keeps the default data beside the
// programs, so the installed data folder is the executable's own. Names are
// in the process's code page (UTF-8, by the programs' manifest), as every
// other file name the programs handle.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/paths.h"

std::string executableFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path().string();
}

std::string installedDataFolder() {
    return executableFolder();
}

std::string userConfigFolder() {
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || appData[0] == '\0') return "";
    return (std::filesystem::path(appData) / "vornitch").string();
}

std::string userPicturesFolder() {
    const char* profile = std::getenv("USERPROFILE");
    if (profile == nullptr || profile[0] == '\0') return "";
    const std::filesystem::path pictures = std::filesystem::path(profile) / "Pictures";
    std::error_code ec;
    return std::filesystem::is_directory(pictures, ec) ? pictures.string() : "";
}
