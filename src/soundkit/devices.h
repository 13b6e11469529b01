// devices.h - the devices the kit can play on, as listed on the setup page.
//
// Usage:
//     std::vector<SoundDevice> devices = listSoundDevices();
//     const int chosen = startingSoundDevice(devices, rememberedName);
//     ... devices[chosen].name ...
//
// None of these calls can fail: "quiet" is always in the list.
#pragma once

#include <string>
#include <vector>

struct KitOutput;

struct SoundDevice {
    std::string name;                   // as shown on the setup page
    const KitOutput* output = nullptr;  // which output plays it
    std::string systemName;             // the output's own name for it; empty: its default
    bool isDefault = false;             // what detection picks when it is there
};

// "quiet" first, then what each output offers (the system's default output
// and each playback device by name, where SDL finds any).
std::vector<SoundDevice> listSoundDevices();

// The index of the first default device in `devices`, or of "quiet" (0)
// without one.
int detectSoundDevice(const std::vector<SoundDevice>& devices);

// The device to start from: the one named `preferred` (as shown on the setup
// page) when it is listed, else detection's choice.
int startingSoundDevice(const std::vector<SoundDevice>& devices, const std::string& preferred);

// The silent device, which is always there.
SoundDevice quietDevice();
