#include "soundkit/devices.h"

#include "soundkit/kit_output.h"

std::vector<SoundDevice> listSoundDevices() {
    std::vector<SoundDevice> devices;
    for (const KitOutput* output : kitOutputs()) output->listDevices(devices);
    return devices;
}

int detectSoundDevice(const std::vector<SoundDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].isDefault) return static_cast<int>(i);
    return 0;
}

int startingSoundDevice(const std::vector<SoundDevice>& devices, const std::string& preferred) {
    if (!preferred.empty())
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == preferred) return static_cast<int>(i);
    return detectSoundDevice(devices);
}

SoundDevice quietDevice() {
    return SoundDevice{"quiet", &kQuietOutput, "", false};
}
