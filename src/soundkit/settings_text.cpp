#include "soundkit/settings_text.h"

#include <cerrno>
#include <cstdlib>

#include "platform/printable_text.h"
#include "soundkit/kit_error.h"
#include "soundkit/settings_table.h"

namespace {

constexpr const char* kDeviceKey = "device";

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool wholeNumber(const std::string& text, SettingRange range, std::int32_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < range.lowest || v > range.highest) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// A switch written with its own names takes the other usual words too.
bool switchWord(const std::string& text, std::int32_t& out) {
    if (text == "yes" || text == "on" || text == "1") {
        out = 1;
        return true;
    }
    if (text == "no" || text == "off" || text == "0") {
        out = 0;
        return true;
    }
    return false;
}

bool readValue(const SettingRow& row, const std::string& text, std::int32_t& out) {
    if (row.kind == SettingKind::Number || row.kind == SettingKind::Offered)
        return wholeNumber(text, row.range, out);
    const std::vector<const char*>& names = settingTextNames(row);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) {
            out = static_cast<std::int32_t>(i);
            return true;
        }
    return (row.kind == SettingKind::Switch || row.kind == SettingKind::Calm) &&
           row.textNames.empty() && switchWord(text, out);
}

std::string writtenValue(const SettingRow& row, std::int32_t value) {
    if (row.kind == SettingKind::Number || row.kind == SettingKind::Offered)
        return std::to_string(value);
    return settingTextNames(row)[static_cast<std::size_t>(settingShown(row, value))];
}

}  // namespace

int applySoundSetting(const std::string& rawKey, const std::string& rawValue,
                      SoundSettings& settings, std::string& error) {
    const std::string key = trimmed(rawKey), value = trimmed(rawValue);
    const SettingRow* row = settingRowForKey(key.c_str());
    if (row == nullptr) {
        error = "unknown sound setting \"" + printableText(key) + "\"";
        return kKitBadSetting;
    }
    std::int32_t read = 0;
    if (!readValue(*row, value, read)) {
        error = "bad value \"" + printableText(value) + "\" for sound setting \"" +
                printableText(key) + "\"";
        return kKitBadSetting;
    }
    if (row->field == nullptr) {
        error = std::string(key) + " is the presentation's, not a sound setting";
        return kKitBadSetting;
    }
    settings.*row->field = read;
    return kKitOk;
}

int applySoundSettingsList(const std::string& text, char separator, SoundSettings& settings,
                           std::string& error) {
    SoundSettings s = settings;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (entry.empty() || entry[0] == '#') continue;
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            error = "sound setting \"" + printableText(entry) + "\" is not KEY=VALUE";
            return kKitBadSetting;
        }
        const int result =
            applySoundSetting(entry.substr(0, equals), entry.substr(equals + 1), s, error);
        if (result != kKitOk) return result;
    }
    settings = s;
    return kKitOk;
}

std::string formatSoundSettings(const SoundSettings& settings) {
    std::string text;
    for (const SettingRow& row : settingRows())
        if (row.key != nullptr && row.field != nullptr)
            text += std::string(row.key) + "=" + writtenValue(row, settings.*row.field) + "\n";
    return text;
}

namespace {

// `text` without the lines "KEY=VALUE" for which `take(VALUE)` is true.
template <typename Take>
std::string takeLines(const std::string& text, const char* key, Take take) {
    std::string rest;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        const std::string entry = trimmed(line.substr(0, line.find('\n')));
        const auto equals = entry.find('=');
        if (equals == std::string::npos || trimmed(entry.substr(0, equals)) != key ||
            !take(trimmed(entry.substr(equals + 1))))
            rest += line;
    }
    return rest;
}

}  // namespace

std::string takeDeviceLines(const std::string& text, std::string& deviceName) {
    return takeLines(text, kDeviceKey, [&deviceName](const std::string& value) {
        deviceName = value;
        return true;
    });
}

std::string takeCalmLines(const std::string& text, std::optional<bool>& calm) {
    return takeLines(text, kCalmKey, [&calm](const std::string& value) {
        std::int32_t on = 0;
        if (!readValue(*settingRowForKey(kCalmKey), value, on)) return false;
        calm = on != 0;
        return true;
    });
}

std::string formatCalmLine(bool calm) {
    return std::string(kCalmKey) + "=" + (calm ? "yes" : "no") + "\n";
}

std::string formatDeviceLine(const std::string& deviceName) {
    if (deviceName.empty() || trimmed(deviceName) != deviceName ||
        deviceName.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return "";
    return std::string(kDeviceKey) + "=" + deviceName + "\n";
}
