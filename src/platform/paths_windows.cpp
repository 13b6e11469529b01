// The folders on Windows. The release keeps the default data beside the
// programs, so the installed data folder is the executable's own. Names are
// asked for as wide strings and kept as UTF-8, as every other name the
// programs handle.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8_path.h"

std::string executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
    return utf8FromPath(std::filesystem::path(path).parent_path());
}

std::string installedDataFolder() {
    return executableFolder();
}

std::string userConfigFolder() {
    const std::string appData = environmentUtf8("APPDATA");
    if (appData.empty()) return "";
    return utf8FromPath(pathFromUtf8(appData) / "vornitch");
}

std::string userPicturesFolder() {
    const std::string profile = environmentUtf8("USERPROFILE");
    if (profile.empty()) return "";
    const std::filesystem::path pictures = pathFromUtf8(profile) / "Pictures";
    std::error_code ec;
    return std::filesystem::is_directory(pictures, ec) ? utf8FromPath(pictures) : "";
}
