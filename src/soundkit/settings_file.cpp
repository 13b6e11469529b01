#include "soundkit/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "assets/file_bytes.h"
#include "soundkit/settings_text.h"

namespace {

// Far more than the file ever holds; anything larger is not ours.
constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024;

}  // namespace

SettingsFileResult loadSoundSettingsFile(const std::string& path, SoundSettings& settings,
                                         std::string& deviceName, std::string& error,
                                         std::optional<bool>* calm) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return SettingsFileResult::Absent;
    if (!std::filesystem::is_regular_file(status)) {
        error = path + " is not a file";
        return SettingsFileResult::Broken;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    bool cut = false;
    const bool read = file != nullptr && readAtMost(file, kMaxSettingsFileBytes, bytes, cut);
    if (file != nullptr) std::fclose(file);
    if (!read) {
        error = path + " cannot be read";
        return SettingsFileResult::Broken;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (cut || text.find('\0') != std::string::npos) {
        error = path + " is not a sound settings file";
        return SettingsFileResult::Broken;
    }
    std::string device, rest, why;
    std::optional<bool> calmChosen;
    if (!takeCalmLines(takeDeviceLines(text, device), rest, calmChosen, why) ||
        !applySoundSettingsList(rest, '\n', settings, why)) {
        error = path + ": " + why;
        return SettingsFileResult::Broken;
    }
    deviceName = device;
    if (calm != nullptr) *calm = calmChosen;
    return SettingsFileResult::Loaded;
}

bool saveSoundSettingsFile(const std::string& path, const SoundSettings& settings,
                           const std::string& deviceName, std::string& error,
                           std::optional<bool> calm) {
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot make " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "# Vornitch's settings, as last chosen on the setup page or the first start's "
               "notice.\n"
            << formatDeviceLine(deviceName) << formatSoundSettings(settings)
            << formatCalmLine(calm);
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::remove(temporary.c_str());
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}
