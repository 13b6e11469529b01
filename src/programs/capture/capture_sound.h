// capture_sound.h - the settings the capture's soundtrack is mixed with.
#pragma once

#include <optional>
#include <string>

#include "programs/shell/program_options.h"
#include "soundkit/sound_settings.h"

// The defaults; with "saved", the settings file `settingsFile` over them
// (as vornitch writes it, user_settings_file.h; "" when there is none);
// then the --sound KEY=VALUE entries.
// A missing settings file leaves the defaults and says so in `note`. False
// with `error` (one line naming the file) when the file is not one of ours.
// `savedCalm` gets the file's calm line, where it has one.
bool captureSoundSettings(const ProgramOptions& options, const std::string& settingsFile,
                          SoundSettings& settings, std::optional<bool>& savedCalm,
                          std::string& error, std::string& note);
