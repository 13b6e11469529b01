// Starts the sound kit with the setup screen, then prints what was chosen
// and exits with 0 when it started, 1 when not: the setup-screen test
// drives it through a pseudo-terminal.
#include <cstdio>

#include "soundkit/kit.h"
#include "soundkit/kit_active.h"

int main() {
    SoundStart start;
    setSoundDefaults(start.settings);
    const bool started = initSound(start, nullptr) == 0;
    const KitActiveOutput out = kitActiveOutput();
    std::printf("\nresult=%d device=%s rate=%d sixteen=%d stereo=%d interp=%d amplify=%d\n",
                started ? 1 : 0, out.deviceName.c_str(), out.config.rateHz,
                out.config.sixteenBit ? 1 : 0, out.config.stereo ? 1 : 0, out.config.interpolation,
                out.config.effects.amplifyPercent);
    closeSound();
    return started ? 0 : 1;
}
