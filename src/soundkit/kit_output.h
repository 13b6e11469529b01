// kit_output.h - the outputs the kit plays on, one entry each: the system's
// audio through SDL, the silent "quiet" clock and capture. initSound picks
// one device (and with it its output) once; from then on the kit calls
// only that entry's operations.
//
// The operations that can fail follow the kit's rule (kit_error.h): 0 when
// they did what they say, a negative code when they did not, and then the
// output is as it was before the call. An output does not report a failed
// open itself: it says why in `reason`, and initSound reports it, in the
// same words for every output.
//
// Usage (what initSound and the kit's other calls do):
//     if (output->open(session, reason) != 0) ...;   // the kit prints `reason`
//     ...the mixer started...
//     output->start(session);  ...output->heardFrame(session)...;  output->stop(session);
//     output->close(session);
//
// A new output is one more file with one more `KitOutput` and one more
// line in the table (output_table.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundkit/capture.h"
#include "soundkit/devices.h"
#include "soundkit/mixer.h"

// What the kit hands to its output: the chosen device, the format and the
// mixer to pull from.
struct OutputSession {
    SoundDevice device;
    MixerConfig config;
    int mixAheadFrames = 0;        // how far mixing may run ahead of what is heard
    Mixer mixer;                   // started before `start`, stopped after `stop`
    int bufferFrames = 0;          // of the output's own buffer, where it has one
    CaptureAudioSink captureSink;  // the capture output's, from the kit's start
};

struct KitOutput {
    const char* name;
    // Adds the devices this output offers (the setup page's list and
    // detection) to `devices`.
    void (*listDevices)(std::vector<SoundDevice>& devices);
    // Opens `session.device` for `session.config`; a refusal says why in
    // `reason` (one line, without the device's name).
    int (*open)(OutputSession& session, std::string& reason);
    // Begins pulling from `session.mixer`: the song is heard.
    int (*start)(OutputSession& session);
    // Ends the pulling; once it returns, the mixer is not touched again.
    void (*stop)(OutputSession& session);
    void (*close)(OutputSession& session);
    // The index of the output frame that is being heard now.
    std::uint64_t (*heardFrame)(OutputSession& session);
};

extern const KitOutput kQuietOutput;
extern const KitOutput kSdlOutput;
extern const KitOutput kCaptureOutput;
extern const KitOutput kWebAudioOutput;  // in a web page only

// Every output, in the order their devices are listed.
const std::vector<const KitOutput*>& kitOutputs();

// How many frames an output takes from the mixer at a time: a quarter of the
// mix-ahead time, as a power of two from 256 to 8192, so that what has been
// mixed runs at most that far ahead of what is heard.
constexpr int outputBlockFrames(int mixAheadFrames) {
    int power = 256;
    while (power * 2 <= mixAheadFrames / 4 && power < 8192) power *= 2;
    return power;
}
