#include "programs/shell/user_settings_file.h"

#include "platform/paths.h"
#include "soundkit/settings_file.h"

std::string userSoundSettingsFile() {
    const std::string folder = userConfigFolder();
    return folder.empty() ? "" : soundSettingsFileIn(folder);
}
