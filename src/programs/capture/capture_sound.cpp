#include "programs/capture/capture_sound.h"

#include "soundkit/settings_file.h"
#include "soundkit/settings_text.h"

bool captureSoundSettings(const ProgramOptions& options, const std::string& settingsFile,
                          SoundSettings& settings, std::optional<bool>& savedCalm,
                          std::string& error, std::string& note) {
    setSoundDefaults(settings);
    std::string entries;  // what comes over the defaults or the saved settings
    bool saved = false;
    for (const std::string& entry : soundEntries(options.run.sound)) {
        if (entry == "saved")
            saved = true;
        else
            entries += entry + ",";
    }
    if (saved) {
        if (settingsFile.empty()) {
            note =
                "--sound saved: no settings folder (neither XDG_CONFIG_HOME nor HOME is set), "
                "so the defaults";
        } else {
            std::string deviceName;  // a capture plays on no device
            const int read =
                loadSoundSettingsFile(settingsFile, settings, deviceName, savedCalm, error);
            if (read == kKitNoSettingsFile) {
                note = "--sound saved: no " + settingsFile + " yet, so the defaults";
            } else if (read != kKitOk) {
                error = "--sound saved: " + error;
                return false;
            }
        }
    }
    // Checked while the command line was read, so it cannot fail here.
    return applySoundSettingsList(entries, ',', settings, error) == kKitOk;
}
