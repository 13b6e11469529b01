/*
 * Fills a settings record with its starting values and decides whether the setup page is shown,
 * with noSound overriding showSetup and showSetup overriding the environment.
 */
#include "soundkit/sound_settings.h"

#include <cstdlib>

void setSoundDefaults(SoundSettings& settings) {
    settings = SoundSettings{};  // a field added later starts at 0
    settings.noSound = 0;
    settings.showSetup = 1;
    settings.mixRate = 44100;
    settings.stereo = 1;
    settings.sixteenBit = 1;
    settings.interpolate = 1;
    settings.amplify = 100;
    settings.panning = 100;
    settings.reverb = 0;
    settings.chorus = 0;
    settings.surround = 0;
    settings.mixAhead = 8192;
    settings.mixAheadReserve = 0;
}

bool setupScreenWanted(const SoundSettings& settings) {
    if (settings.noSound != 0) return false;
    if (settings.showSetup != 0) return true;
    // Only presence counts, so IMSSETUP=0 also shows the page.
    return std::getenv("IMSSETUP") != nullptr;
}
