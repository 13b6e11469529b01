#include "capture/capture_sound.h"

#include "soundkit/settings_file.h"
#include "soundkit/settings_text.h"

bool captureSoundSettings(const CaptureOptions& options, const std::string& configFolder,
                          SoundSettings& settings, std::string& error, std::string& note) {
    setSoundDefaults(settings);
    if (options.soundSaved) {
        if (configFolder.empty()) {
            note =
                "--sound saved: no settings folder (neither XDG_CONFIG_HOME nor HOME is set), "
                "so the defaults";
        } else {
            const std::string path = soundSettingsFileIn(configFolder);
            std::string deviceName;  // a capture plays on no device
            const int read = loadSoundSettingsFile(path, settings, deviceName, error);
            if (read == kKitNoSettingsFile) {
                note = "--sound saved: no " + path + " yet, so the defaults";
            } else if (read != kKitOk) {
                error = "--sound saved: " + error;
                return false;
            }
        }
    }
    // Checked while the command line was read, so it cannot fail here.
    return applySoundSettingsList(options.soundSettings, ',', settings, error) == kKitOk;
}
