#include "soundkit/settings_text.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* kDeviceKey = "device";
constexpr const char* kCalmKey = "calm";

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool wholeNumber(const std::string& text, SettingRange range, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < range.lowest || v > range.highest) return false;
    out = v;
    return true;
}

bool onOff(const std::string& text, std::int32_t& out) {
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

const char* const kInterpolationNames[] = {"none", "linear", "spline"};

// `text` without its `key` lines; `value` gets the last one's value.
std::string takeKeyLines(const std::string& text, const char* key, std::string& value) {
    std::string rest;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        const std::string entry = trimmed(line.substr(0, line.find('\n')));
        const auto equals = entry.find('=');
        if (equals != std::string::npos && trimmed(entry.substr(0, equals)) == key)
            value = trimmed(entry.substr(equals + 1));
        else
            rest += line;
    }
    return rest;
}

}  // namespace

bool applySoundSetting(const std::string& rawKey, const std::string& rawValue,
                       SoundSettings& settings, std::string& error) {
    const std::string key = trimmed(rawKey), value = trimmed(rawValue);
    SoundSettings s = settings;
    long n = 0;
    bool ok = false;
    if (key == "rate") {
        ok = wholeNumber(value, kMixRateRangeHz, n);
        s.mixRate = static_cast<std::int32_t>(n);
    } else if (key == "bits") {
        ok = value == "8" || value == "16";
        s.sixteenBit = value == "16" ? 1 : 0;
    } else if (key == "stereo") {
        ok = onOff(value, s.stereo);
    } else if (key == "surround") {
        ok = onOff(value, s.surround);
    } else if (key == "interpolation") {
        for (int i = 0; i < 3; ++i)
            if (value == kInterpolationNames[i]) {
                s.interpolate = i;
                ok = true;
            }
    } else if (key == "amplify") {
        ok = wholeNumber(value, kAmplifyRangePercent, n);
        s.amplify = static_cast<std::int32_t>(n);
    } else if (key == "panning" || key == "reverb" || key == "chorus") {
        ok = wholeNumber(value, kBalanceRangePercent, n);
        std::int32_t& field = key == "panning" ? s.panning : key == "reverb" ? s.reverb : s.chorus;
        field = static_cast<std::int32_t>(n);
    } else {
        error = "unknown sound setting \"" + key + "\"";
        return false;
    }
    if (!ok) {
        error = "bad value \"" + value + "\" for sound setting \"" + key + "\"";
        return false;
    }
    settings = s;
    return true;
}

bool applySoundSettingsList(const std::string& text, char separator, SoundSettings& settings,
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
            error = "sound setting \"" + entry + "\" is not KEY=VALUE";
            return false;
        }
        if (!applySoundSetting(entry.substr(0, equals), entry.substr(equals + 1), s, error))
            return false;
    }
    settings = s;
    return true;
}

std::string takeDeviceLines(const std::string& text, std::string& deviceName) {
    return takeKeyLines(text, kDeviceKey, deviceName);
}

bool takeCalmLines(const std::string& text, std::string& rest, std::optional<bool>& calm,
                   std::string& error) {
    std::string value;
    rest = takeKeyLines(text, kCalmKey, value);
    if (value.empty()) return true;
    std::int32_t on = 0;
    if (!onOff(value, on)) {
        error = "bad value \"" + value + "\" for \"" + kCalmKey + "\" (yes or no)";
        return false;
    }
    calm = on != 0;
    return true;
}

std::string formatCalmLine(std::optional<bool> calm) {
    if (!calm) return "";
    return std::string(kCalmKey) + (*calm ? "=yes\n" : "=no\n");
}

std::string formatDeviceLine(const std::string& deviceName) {
    if (deviceName.empty() || trimmed(deviceName) != deviceName ||
        deviceName.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return "";
    return std::string(kDeviceKey) + "=" + deviceName + "\n";
}

std::string formatSoundSettings(const SoundSettings& s) {
    const int interpolation = s.interpolate < 0 ? 0 : s.interpolate > 2 ? 2 : s.interpolate;
    std::string text;
    text += "rate=" + std::to_string(s.mixRate) + "\n";
    text += std::string("bits=") + (s.sixteenBit != 0 ? "16" : "8") + "\n";
    text += std::string("stereo=") + (s.stereo != 0 ? "yes" : "no") + "\n";
    text += std::string("interpolation=") + kInterpolationNames[interpolation] + "\n";
    text += "amplify=" + std::to_string(s.amplify) + "\n";
    text += "panning=" + std::to_string(s.panning) + "\n";
    text += "reverb=" + std::to_string(s.reverb) + "\n";
    text += "chorus=" + std::to_string(s.chorus) + "\n";
    text += std::string("surround=") + (s.surround != 0 ? "on" : "off") + "\n";
    return text;
}
