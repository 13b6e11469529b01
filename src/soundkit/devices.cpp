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

const KitOutput* kitOutputWith(const OutputFlags& flags) {
    for (const KitOutput* output : kitOutputs())
        if (output->flags == flags) return output;
    return nullptr;
}

SoundDevice quietDevice() {
    // Every table of outputs has it.
    const KitOutput* quiet = kitOutputWith(kQuietOutputFlags);
    return SoundDevice{quiet->name, quiet, "", false};
}
