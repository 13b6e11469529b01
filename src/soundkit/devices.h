// devices.h - the outputs the kit can play on.
#pragma once

#include <string>
#include <vector>

enum class DeviceKind { Quiet, DefaultOutput, NamedOutput, Capture };

struct SoundDevice {
    DeviceKind kind = DeviceKind::Quiet;
    std::string name;     // as shown on the setup screen
    std::string sdlName;  // for a named output
};

// "quiet" first, then, when SDL finds a playback device, the default output
// and each device by name. Starts SDL's audio part if needed.
std::vector<SoundDevice> listSoundDevices();

// The index of the default output in `devices`, or of "quiet" without one.
int detectSoundDevice(const std::vector<SoundDevice>& devices);
