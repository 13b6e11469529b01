// settings_file.h - the sound settings remembered between runs, in a small
// text file a person can read and edit: KEY=VALUE lines (see settings_text.h)
// and a `device=NAME` line, the device as the setup page shows it.
//
// Usage:
//     const int read = loadSoundSettingsFile(path, settings, deviceName, calm, error);
//     if (read == kKitNoSettingsFile) ...;        // first run: the defaults
//     else if (read != 0) report(error);
//     ...
//     if (saveSoundSettingsFile(path, chosen, deviceName, calm, error) != 0) report(error);
//
// Results follow the kit's rule (kit_error.h).
#pragma once

#include <optional>
#include <string>

#include "soundkit/kit_error.h"
#include "soundkit/sound_settings.h"

// The settings file in the user's settings folder `configFolder`:
// FOLDER/sound.conf, with the system's own separator (FOLDER\sound.conf on
// Windows), as it is named in every message.
std::string soundSettingsFileIn(const std::string& configFolder);

// Reads `path` into `settings`, `deviceName` (empty without a device line)
// and `calm` (the presentation's choice; none without a calm line). 0: read. kKitNoSettingsFile:
// there is no such file; nothing changed. Any other code: the file is not ours or not readable
// (kKitNotASettingsFile: too large, not text, not a file; kKitCannotOpen; kKitBadSetting: a bad
// line); `error` says why in one line and nothing changed.
int loadSoundSettingsFile(const std::string& path, SoundSettings& settings, std::string& deviceName,
                          std::optional<bool>& calm, std::string& error);

// Writes the settings, the device's name (left out when empty or when it
// would not read back as one line) and calm (left out when none) to `path`, making its folder if
// needed. The old file is replaced only by a complete new one. 0: written; kKitCannotWrite: `error`
// says why in one line.
int saveSoundSettingsFile(const std::string& path, const SoundSettings& settings,
                          const std::string& deviceName, std::optional<bool> calm,
                          std::string& error);
