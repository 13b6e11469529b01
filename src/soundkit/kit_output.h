// kit_output.h - the outputs the kit plays on, one entry each: the system's
// audio through SDL, the silent "quiet" clock and capture. initSound picks
// one device (and with it its output) once; from then on the kit calls
// only that entry's operations.
//
// Convention of everything in this header: an operation that can fail
// returns true when it did what it says and false when it did not, and a
// false leaves the output as it was before the call. (The kit's public
// calls in kit.h and capture.h keep their own, older conventions.)
//
// A new output is one more file with one more `KitOutput` and one more
// line in the table (output_table.cpp).
#pragma once

#include <cstdint>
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
    // Opens `session.device` for `session.config`.
    bool (*open)(OutputSession& session);
    // Begins pulling from `session.mixer`: the song is heard.
    bool (*start)(OutputSession& session);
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
