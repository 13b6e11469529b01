// The outputs in a web page: "quiet", and the page's Web Audio output when
// the browser has one.
#include "soundkit/devices.h"
#include "soundkit/web_output.h"

std::vector<SoundDevice> listSoundDevices() {
    std::vector<SoundDevice> devices;
    devices.push_back(SoundDevice{DeviceKind::Quiet, "quiet", ""});
    if (webAudioAvailable())
        devices.push_back(SoundDevice{DeviceKind::DefaultOutput, "web audio", ""});
    return devices;
}

int detectSoundDevice(const std::vector<SoundDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].kind == DeviceKind::DefaultOutput) return static_cast<int>(i);
    return 0;
}
