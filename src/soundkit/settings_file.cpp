#include "soundkit/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_bytes.h"
#include "platform/new_file.h"
#include "platform/utf8_path.h"
#include "soundkit/kit_error.h"
#include "soundkit/settings_text.h"

namespace {

// Far more than the file ever holds; anything larger is not ours.
constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024;

}  // namespace

int loadSoundSettingsFile(const std::string& path, SoundSettings& settings, std::string& deviceName,
                          std::optional<bool>& calm, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(pathFromUtf8(path), ec);
    if (!std::filesystem::exists(status)) return kKitNoSettingsFile;
    if (!std::filesystem::is_regular_file(status)) {
        error = path + " is not a file";
        return kKitNotASettingsFile;
    }
    FileRefusal refusal = FileRefusal::None;
    std::FILE* file = openRegularFile(path.c_str(), refusal);
    std::vector<std::uint8_t> bytes;
    bool cut = false;
    const bool read = file != nullptr && readAtMost(file, kMaxSettingsFileBytes, bytes, cut);
    if (file != nullptr) std::fclose(file);
    if (!read) {
        error = path + " cannot be read";
        return kKitCannotOpen;
    }
    std::string text(bytes.begin(), bytes.end());
    // Notepad saves UTF-8 with a byte-order mark (and CR LF line ends, which
    // the lines' trimming takes).
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (cut || text.find('\0') != std::string::npos) {
        error = path + " is not a sound settings file";
        return kKitNotASettingsFile;
    }
    std::string device;
    std::optional<bool> calmRead;
    const std::string rest = takeCalmLines(takeDeviceLines(text, device), calmRead);
    std::string why;
    const int result = applySoundSettingsList(rest, '\n', settings, why);
    if (result != kKitOk) {
        error = path + ": " + why;
        return result;
    }
    deviceName = device;
    calm = calmRead;
    return kKitOk;
}

int saveSoundSettingsFile(const std::string& path, const SoundSettings& settings,
                          const std::string& deviceName, std::optional<bool> calm,
                          std::string& error) {
    const std::filesystem::path target = pathFromUtf8(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot make " + utf8FromPath(target.parent_path()) + ": " + ec.message();
        return kKitCannotWrite;
    }
    const std::string problem = outputNameProblem(path);
    if (!problem.empty()) {
        error = "cannot replace " + path + ": " + problem;
        return kKitCannotWrite;
    }
    // Made new, so that nothing planted under the temporary name (a link
    // to another file, say) is written through.
    const std::string temporary = path + ".new";
    removeUtf8File(temporary);
    std::FILE* out = createNewFile(temporary);
    if (out == nullptr) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return kKitCannotWrite;
    }
    const std::string text = "# Vornitch's sound settings, as last chosen on the setup page.\n" +
                             formatDeviceLine(deviceName) + formatSoundSettings(settings) +
                             (calm ? formatCalmLine(*calm) : std::string());
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        removeUtf8File(temporary);
        error = "cannot write " + temporary;
        return kKitCannotWrite;
    }
    std::filesystem::rename(pathFromUtf8(temporary), target, ec);
    if (ec) {
        removeUtf8File(temporary);
        error = "cannot replace " + path + ": " + ec.message();
        return kKitCannotWrite;
    }
    return kKitOk;
}

std::string soundSettingsFileIn(const std::string& configFolder) {
    return utf8FromPath(pathFromUtf8(configFolder) / "sound.conf");
}
