// settings_file.h - the sound settings remembered between runs, in a small
// text file a person can read and edit: KEY=VALUE lines (see settings_text.h),
// a `device=NAME` line, the device as the setup page shows it, and a
// `calm=yes|no` line once calm was chosen (the setup page, the notice).
#pragma once

#include <optional>
#include <string>

#include "soundkit/sound_settings.h"

enum class SettingsFileResult { Absent, Loaded, Broken };

// Reads `path` into `settings`, `deviceName` (empty without a device line)
// and, when given, `calm` (none without a calm line). Absent: there is no
// such file, nothing changed. Broken: the file is not ours or not readable
// (too large, a bad line, not a file); `error` says why in one line and
// nothing changed.
SettingsFileResult loadSoundSettingsFile(const std::string& path, SoundSettings& settings,
                                         std::string& deviceName, std::string& error,
                                         std::optional<bool>* calm = nullptr);

// Writes the settings, the device's name (left out when empty or when it
// would not read back as one line) and the calm choice (left out without
// one) to `path`, making its folder if needed. The old file is replaced only
// by a complete new one. False: `error` says why in one line.
bool saveSoundSettingsFile(const std::string& path, const SoundSettings& settings,
                           const std::string& deviceName, std::string& error,
                           std::optional<bool> calm = std::nullopt);
