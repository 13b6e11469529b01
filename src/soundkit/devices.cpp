#include "soundkit/devices.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// SDL's stand-in drivers play nowhere; they count only when asked for.
bool realAudioDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr) return false;
    const bool standIn = std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
    return !standIn || std::getenv("SDL_AUDIODRIVER") != nullptr;
}

}  // namespace

std::vector<SoundDevice> listSoundDevices() {
    std::vector<SoundDevice> devices;
    devices.push_back(SoundDevice{DeviceKind::Quiet, "quiet", ""});
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return devices;
    }
    if (!realAudioDriver()) return devices;
    const int count = SDL_GetNumAudioDevices(0);
    if (count <= 0) return devices;
    devices.push_back(SoundDevice{DeviceKind::DefaultOutput, "default output", ""});
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr) devices.push_back(SoundDevice{DeviceKind::NamedOutput, name, name});
    }
    return devices;
}

int detectSoundDevice(const std::vector<SoundDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].kind == DeviceKind::DefaultOutput) return static_cast<int>(i);
    return 0;
}
