// kit_output.h - the outputs the kit plays on, one entry each: the system's
// audio through SDL (Web Audio in a page), the silent "quiet" clock and
// capture. initSound picks one device (and with it its output) once; from
// then on the kit calls only that entry's operations.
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
//     if (output->flags.rendersOnDemand) output->advance(session, units, unitsPerSecond);
//     output->close(session);
//
// A new output is one more file with one more `KitOutput` and one more
// line in the table (output_table.cpp). The kit tells outputs apart only by
// their flags: a start with a capture sink plays on the output that renders
// on demand, noSound on the silent one that keeps real time ("quiet").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "soundkit/capture.h"
#include "soundkit/devices.h"
#include "soundkit/mixer.h"

// What the kit hands to its output: the chosen device, the format and the
// mixer to pull from, and the output's own record.
struct OutputSession {
    SoundDevice device;
    MixerConfig config;
    int mixAheadFrames = 0;        // how far mixing may run ahead of what is heard
    Mixer mixer;                   // started before `start`, stopped after `stop`
    int bufferFrames = 0;          // of the output's own buffer, where it has one
    CaptureAudioSink captureSink;  // the capture output's, from the kit's start
    // Whatever the output keeps while it is open (its device, its clock, its
    // buffers): made by its `open`, dropped by its `close`, and read only by
    // that output, through outputState. An output keeps nothing anywhere
    // else, so nothing of one session is left for the next.
    std::shared_ptr<void> state;
};

// The output's record in `session`, of the type its `open` made.
template <typename State>
State& outputState(OutputSession& session) {
    return *static_cast<State*>(session.state.get());
}

// What kind of output it is, which is all the kit and the page go by.
struct OutputFlags {
    bool rendersOnDemand = false;  // renders as a virtual clock moves (`advance`)
    bool silent = false;           // nothing of it is heard
    bool realTime = false;         // once started, the song moves on with the steady clock
};

constexpr bool operator==(const OutputFlags& a, const OutputFlags& b) {
    return a.rendersOnDemand == b.rendersOnDemand && a.silent == b.silent &&
           a.realTime == b.realTime;
}

// The kinds of output there are: the one a capture plays on and "quiet",
// where a start without sound plays (both of which the kit looks for by
// their flags), and a device a person hears (SDL's, the page's Web Audio).
constexpr OutputFlags kCaptureOutputFlags{true, true, false};
constexpr OutputFlags kQuietOutputFlags{false, true, true};
constexpr OutputFlags kHeardOutputFlags{false, false, true};

struct KitOutput {
    const char* name;
    OutputFlags flags;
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
    // Renders up to the time `units` / `unitsPerSecond` of the virtual clock
    // (capture.h says how); only on an output that renders on demand, null on
    // the others.
    void (*advance)(OutputSession& session, std::uint64_t units, std::uint64_t unitsPerSecond);
};

extern const KitOutput kQuietOutput;
extern const KitOutput kSdlOutput;
extern const KitOutput kCaptureOutput;
extern const KitOutput kWebAudioOutput;  // in a web page only

// Every output, in the order their devices are listed.
const std::vector<const KitOutput*>& kitOutputs();

// The first output of kitOutputs() with these flags, or null.
const KitOutput* kitOutputWith(const OutputFlags& flags);

// How many frames an output takes from the mixer at a time: a quarter of the
// mix-ahead time, as a power of two from 256 to 8192, so that what has been
// mixed runs at most that far ahead of what is heard.
constexpr int outputBlockFrames(int mixAheadFrames) {
    int power = 256;
    while (power * 2 <= mixAheadFrames / 4 && power < 8192) power *= 2;
    return power;
}
