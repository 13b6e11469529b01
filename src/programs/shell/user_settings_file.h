// user_settings_file.h - where this user's sound settings are kept: the file
// the setup page saves and vornitch starts from, which vornitch-capture
// --sound saved reads.
#pragma once

#include <string>

// sound.conf in the user's settings folder (platform/paths.h,
// userConfigFolder); "" when the user has no settings folder.
std::string userSoundSettingsFile();
