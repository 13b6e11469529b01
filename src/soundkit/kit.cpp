// The kit's sequence of operations: the device chosen and opened, the song
// started and stopped on it, the position as heard. What each output does
// is in its own file (kit_output.h); module loading in module_loading.cpp.
//
// The kit's calls take no handle (it is started once and stopped once), so
// it keeps one record: whether it is started and playing, the chosen
// output, and the session that output plays in. Everything an output keeps
// lives in that session (OutputSession::state), nowhere else.
#include "soundkit/kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "soundkit/kit_active.h"
#include "soundkit/kit_output.h"
#include "soundkit/setup_screen.h"

namespace {

struct KitState {
    bool initialised = false;
    bool playing = false;
    const KitOutput* output = nullptr;  // the chosen device's, while initialised
    OutputSession session;
};

KitState& kit() {
    static KitState s;
    return s;
}

MixerConfig configFrom(const SoundSettings& v) {
    MixerConfig c;
    c.rateHz = heldTo(v.mixRate, kMixRateRangeHz);
    c.stereo = v.stereo != 0;
    c.sixteenBit = v.sixteenBit != 0;
    c.interpolation = heldTo(v.interpolate, kInterpolateRange);
    c.separation = std::min(kBalanceRangePercent.highest, std::abs(v.panning));
    c.effects.rateHz = c.rateHz;
    c.effects.amplifyPercent = heldTo(v.amplify, kAmplifyRangePercent);
    c.effects.swapSides = v.panning < 0;
    c.effects.reverbPercent = heldTo(v.reverb, kBalanceRangePercent);
    c.effects.chorusPercent = heldTo(v.chorus, kBalanceRangePercent);
    c.effects.surround = v.surround != 0;
    return c;
}

int mixAheadFramesFor(const SoundSettings& v, int rateHz) {
    const std::int64_t ahead = std::max<std::int64_t>(1024, v.mixAhead - v.mixAheadReserve);
    return static_cast<int>(rateHz * ahead / 65536);
}

// The device to play on and the values to play with: capture when the
// start has a sink for it, "quiet" with noSound, else detection and, when
// asked for and a terminal is there, the setup page. False: the page was quit.
bool chooseDevice(const SoundStart& start, SoundDevice& device, SoundSettings& values,
                  SetupPageChoice* pageChoice) {
    const SoundSettings& settings = start.settings;
    values = settings;
    if (start.captureSink) {
        const KitOutput* capture = kitOutputWith(kCaptureOutputFlags);
        device = SoundDevice{capture->name, capture, "", false};
        return true;
    }
    if (settings.noSound != 0) {
        device = quietDevice();
        return true;
    }
    std::vector<SoundDevice> devices = listSoundDevices();
    if (setupScreenWanted(settings) && setupTerminalAvailable()) {
        const int starting = startingSoundDevice(devices, start.preferredDevice);
        SetupState screen = makeSetupState(devices, starting, settings, start.calm);
        screen.note = start.pageNote;
        const bool started = runSetupScreen(screen) == SetupOutcome::Start;
        const bool calm = screen.calm;
        if (pageChoice != nullptr) pageChoice->calm = calm;
        if (!started) return false;
        device = screen.devices[static_cast<std::size_t>(screen.device)];
        values = screen.values;
        if (pageChoice != nullptr)
            *pageChoice = SetupPageChoice{true, screen.values, device.name, calm};
        return true;
    }
    // Without the page, detection's device, whatever was chosen on it before.
    device = devices[static_cast<std::size_t>(detectSoundDevice(devices))];
    return true;
}

}  // namespace

int initSound(const SoundStart& start, SetupPageChoice* pageChoice) {
    KitState& s = kit();
    if (s.initialised) return kKitOk;
    SoundSettings values{};
    if (!chooseDevice(start, s.session.device, values, pageChoice)) return kKitSetupQuit;
    s.session.captureSink = start.captureSink;
    s.session.config = configFrom(values);
    s.session.mixAheadFrames = mixAheadFramesFor(values, s.session.config.rateHz);
    s.session.bufferFrames = 0;
    s.output = s.session.device.output;
    std::string reason;
    const int opened = s.output->open(s.session, reason);
    if (opened != kKitOk) {
        // Said here, the same way for every output; music control's own
        // line on standard output follows.
        sayLine(start.programName, "the sound output \"" + s.session.device.name +
                                       "\" did not open: " + (reason.empty() ? "refused" : reason));
        return opened;
    }
    s.initialised = true;
    return kKitOk;
}

void printConsole(const char* text) {
    consoleWrite(text);
    consoleFlush();
}

void printKitLine(const std::string& line) {
    writeText(stderr, line + "\n");
}

int uploadSamples(KitModule& module) {
    if (!kit().initialised || !module.loaded) return kKitNotReady;
    module.uploaded = true;
    return kKitOk;
}

int playModule(KitModule& module) {
    KitState& s = kit();
    if (!s.initialised || !module.uploaded || s.playing) return kKitNotReady;
    const int mixing = startMixer(s.session.mixer, module.player, s.session.config);
    if (mixing != kKitOk) return mixing;
    const int started = s.output->start(s.session);
    if (started != kKitOk) {
        stopMixer(s.session.mixer);
        return started;
    }
    s.playing = true;
    return kKitOk;
}

void stopModule() {
    KitState& s = kit();
    if (!s.playing) return;
    s.output->stop(s.session);
    s.playing = false;
    stopMixer(s.session.mixer);
}

void closeSound() {
    KitState& s = kit();
    if (!s.initialised) return;
    stopModule();
    s.output->close(s.session);
    s.session.captureSink = nullptr;
    s.initialised = false;
}

std::uint16_t kitPositionWord() {
    KitState& s = kit();
    if (!s.playing) return 0;
    return positionAtFrame(s.session.mixer.timeline, s.output->heardFrame(s.session));
}

bool kitSongPastEnd() {
    KitState& s = kit();
    if (!s.playing) return false;
    return entryAtFrame(s.session.mixer.timeline, s.output->heardFrame(s.session)).pastEnd;
}

void kitCaptureAdvance(std::uint64_t units, std::uint64_t unitsPerSecond) {
    KitState& s = kit();
    if (!s.initialised || !s.output->flags.rendersOnDemand) return;
    s.output->advance(s.session, units, unitsPerSecond);
}

CaptureFormat kitCaptureFormat() {
    const MixerConfig& config = kit().session.config;
    return CaptureFormat{config.rateHz, config.stereo ? 2 : 1, config.sixteenBit ? 16 : 8};
}

KitActiveOutput kitActiveOutput() {
    const KitState& s = kit();
    KitActiveOutput out;
    out.initialised = s.initialised;
    out.deviceName = s.session.device.name;
    out.config = s.session.config;
    out.bufferFrames = s.session.bufferFrames;
    return out;
}
