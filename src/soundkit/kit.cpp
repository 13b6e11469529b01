// The sound kit's operations: device setup, module loading, playback on the
// chosen output, and the position as heard.
#include "soundkit/kit.h"

#include <SDL.h>
#include <xmp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "soundkit/capture.h"
#include "soundkit/devices.h"
#include "soundkit/kit_active.h"
#include "soundkit/mixer.h"
#include "soundkit/setup_screen.h"
#include "soundkit/xm_header.h"
#if defined(__EMSCRIPTEN__)
#include "soundkit/web_output.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Larger modules than this are refused before they are read into memory.
constexpr std::int64_t kLargestModuleBytes = 64 * 1024 * 1024;

struct KitState {
    bool initialised = false;
    bool playing = false;
    SoundDevice device;
    MixerConfig config;
    Mixer mixer;
    // The SDL output.
    SDL_AudioDeviceID sdlDevice = 0;
    int bufferFrames = 0;
    // The quiet output's clock thread.
    std::thread quietThread;
    std::atomic<bool> quietStop{false};
    // Where playback is, for the heard position: frames handed out before
    // the last buffer was requested, and when that was.
    std::mutex clockMutex;
    std::uint64_t handedAtRequest = 0;
    Clock::time_point requestTime{};
    std::uint64_t heardFrame = 0;  // quiet and capture outputs: exact
    // Capture.
    CaptureAudioSink captureSink;
    std::uint64_t captureFrames = 0;
    std::vector<std::uint8_t> captureBuffer;

    ~KitState() {
        // A program that ends with the song still playing stops the clock
        // thread rather than leave it running into the exit.
        if (quietThread.joinable()) {
            quietStop.store(true);
            quietThread.join();
        }
    }
};

KitState& kit() {
    static KitState s;
    return s;
}

MixerConfig configFrom(const SoundSettings& v) {
    MixerConfig c;
    c.rateHz = std::clamp(v.mixRate, 8000, 48000);
    c.stereo = v.stereo != 0;
    c.sixteenBit = v.sixteenBit != 0;
    c.interpolation = std::clamp(v.interpolate, 0, 2);
    c.separation = std::min(100, std::abs(v.panning));
    c.effects.rateHz = c.rateHz;
    c.effects.amplifyPercent = std::clamp(v.amplify, 0, 800);
    c.effects.swapSides = v.panning < 0;
    c.effects.reverbPercent = std::clamp(v.reverb, 0, 100);
    c.effects.chorusPercent = std::clamp(v.chorus, 0, 100);
    c.effects.surround = v.surround != 0;
    return c;
}

void sdlCallback(void* /*user*/, Uint8* stream, int length) {
    KitState& s = kit();
    const std::size_t frameBytes = outputFrameBytes(s.config.stereo, s.config.sixteenBit);
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
        s.handedAtRequest = s.mixer.framesHanded;
        s.requestTime = Clock::now();
    }
    mixOutput(s.mixer, stream, static_cast<std::size_t>(length) / frameBytes);
}

// The device is asked for a quarter of the mix-ahead time per buffer, so
// what has been mixed runs at most that far ahead of what is heard.
int bufferFramesFor(const SoundSettings& v, int rateHz) {
    const std::int64_t ahead = std::max<std::int64_t>(1024, v.mixAhead - v.mixAheadReserve);
    const std::int64_t frames = rateHz * ahead / 65536 / 4;
    int power = 256;
    while (power * 2 <= frames && power < 8192) power *= 2;
    return power;
}

bool openSdlOutput(KitState& s, const SoundSettings& v) {
#if defined(__EMSCRIPTEN__)
    s.bufferFrames = bufferFramesFor(v, s.config.rateHz);
    return webAudioOpen(s.config, std::max(1024, v.mixAhead - v.mixAheadReserve) / 65536.0,
                        s.bufferFrames);
#endif
    SDL_AudioSpec want{};
    want.freq = s.config.rateHz;
    want.format = s.config.sixteenBit ? AUDIO_S16SYS : AUDIO_U8;
    want.channels = static_cast<Uint8>(s.config.stereo ? 2 : 1);
    want.samples = static_cast<Uint16>(bufferFramesFor(v, s.config.rateHz));
    want.callback = sdlCallback;
    SDL_AudioSpec got{};
    const char* name =
        s.device.kind == DeviceKind::NamedOutput ? s.device.sdlName.c_str() : nullptr;
    s.sdlDevice = SDL_OpenAudioDevice(name, 0, &want, &got, 0);
    if (s.sdlDevice == 0) {
        std::fprintf(stderr, "vornitch: the sound output \"%s\" did not open: %s\n",
                     s.device.name.c_str(), SDL_GetError());
        return false;
    }
    s.bufferFrames = got.samples;
    return true;
}

[[maybe_unused]] void quietLoop(KitState& s) {
    // No output, but the song goes on in real time: the mixer is pulled at
    // the output rate by the clock.
    const Clock::time_point start = Clock::now();
    std::vector<std::uint8_t> scratch;
    const std::size_t frameBytes = outputFrameBytes(s.config.stereo, s.config.sixteenBit);
    while (!s.quietStop.load()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto target = static_cast<std::uint64_t>(elapsed * s.config.rateHz);
        if (target > s.mixer.framesHanded) {
            const std::size_t frames = static_cast<std::size_t>(target - s.mixer.framesHanded);
            scratch.resize(frames * frameBytes);
            mixOutput(s.mixer, scratch.data(), frames);
            std::lock_guard<std::mutex> lock(s.clockMutex);
            s.heardFrame = s.mixer.framesHanded;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool chooseDevice(KitState& s, const SoundSettings& settings, SoundSettings& values) {
    values = settings;
    if (s.captureSink) {
        s.device = SoundDevice{DeviceKind::Capture, "capture", ""};
        return true;
    }
    if (settings.noSound != 0) {
        s.device = SoundDevice{DeviceKind::Quiet, "quiet", ""};
        return true;
    }
    std::vector<SoundDevice> devices = listSoundDevices();
    const int detected = detectSoundDevice(devices);
    if (setupScreenWanted(settings) && setupTerminalAvailable()) {
        SetupState screen = makeSetupState(devices, detected, settings);
        if (runSetupScreen(screen) != SetupOutcome::Start) return false;
        s.device = screen.devices[static_cast<std::size_t>(screen.device)];
        values = screen.values;
        return true;
    }
    s.device = devices[static_cast<std::size_t>(detected)];
    return true;
}

}  // namespace

int initSound(const SoundSettings& settings) {
    KitState& s = kit();
    if (s.initialised) return 1;
    SoundSettings values{};
    if (!chooseDevice(s, settings, values)) return 0;
    s.config = configFrom(values);
    if (s.device.kind == DeviceKind::DefaultOutput || s.device.kind == DeviceKind::NamedOutput) {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        if (!openSdlOutput(s, values)) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return 0;
        }
    }
    s.captureFrames = 0;
    s.heardFrame = 0;
    s.initialised = true;
    return 1;
}

void printConsole(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) std::putchar(*c);
    std::fflush(stdout);
}

int loadModule(KitModule& module, KitStream& stream) {
    const std::int64_t length = stream.length();
    if (length > kLargestModuleBytes) return kLoadTooLarge;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = stream.read(chunk, sizeof chunk)) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(kLargestModuleBytes))
            return kLoadTooLarge;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    switch (checkXmHeader(bytes.data(), bytes.size())) {
        case XmHeaderCheck::Accepted:
            break;
        case XmHeaderCheck::TooShort:
        case XmHeaderCheck::Truncated:
            return kLoadTooShort;
        case XmHeaderCheck::BadSignature:
        case XmHeaderCheck::BadMarker:
            return kLoadNotXm;
        case XmHeaderCheck::VersionTooOld:
            return kLoadTooOld;
        case XmHeaderCheck::NoInstruments:
            return kLoadNoInstruments;
    }
    xmp_context ctx = xmp_create_context();
    if (ctx == nullptr) return kLoadOutOfMemory;
    module.player = ctx;  // freeModule releases it, whatever follows
    if (xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())) != 0)
        return kLoadRefusedByPlayer;
    module.loaded = true;
    return 0;
}

int uploadSamples(KitModule& module) {
    if (!kit().initialised || !module.loaded) return 0;
    module.uploaded = true;
    return 1;
}

int playModule(KitModule& module) {
    KitState& s = kit();
    if (!s.initialised || !module.uploaded || s.playing) return 0;
    if (!startMixer(s.mixer, module.player, s.config)) return 0;
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
        s.handedAtRequest = 0;
        s.requestTime = Clock::now();
        s.heardFrame = 0;
    }
    s.playing = true;
    switch (s.device.kind) {
        case DeviceKind::DefaultOutput:
        case DeviceKind::NamedOutput:
#if defined(__EMSCRIPTEN__)
            webAudioStart(s.mixer);
#endif
            SDL_PauseAudioDevice(s.sdlDevice, 0);
            break;
        case DeviceKind::Quiet:
#if defined(__EMSCRIPTEN__)
            s.requestTime = Clock::now();
#else
            s.quietStop.store(false);
            s.quietThread = std::thread(quietLoop, std::ref(s));
#endif
            break;
        case DeviceKind::Capture:
            break;
    }
    return 1;
}

void stopModule() {
    KitState& s = kit();
    if (!s.playing) return;
#if defined(__EMSCRIPTEN__)
    if (s.device.kind == DeviceKind::DefaultOutput) webAudioStop();
#endif
    if (s.sdlDevice != 0) {
        SDL_PauseAudioDevice(s.sdlDevice, 1);
        SDL_LockAudioDevice(s.sdlDevice);  // waits out a callback under way
    }
    if (s.quietThread.joinable()) {
        s.quietStop.store(true);
        s.quietThread.join();
    }
    s.playing = false;
    stopMixer(s.mixer);
    if (s.sdlDevice != 0) SDL_UnlockAudioDevice(s.sdlDevice);
}

void freeModule(KitModule& module) {
    if (module.player != nullptr) {
        auto ctx = static_cast<xmp_context>(module.player);
        if (module.loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    module = KitModule{};
}

void closeSound() {
    KitState& s = kit();
    if (!s.initialised) return;
    stopModule();
    if (s.sdlDevice != 0) SDL_CloseAudioDevice(s.sdlDevice);
    s.sdlDevice = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.initialised = false;
}

std::uint16_t kitPositionWord() {
    KitState& s = kit();
    if (!s.playing) return 0;
    std::uint64_t heard = 0;
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
#if defined(__EMSCRIPTEN__)
        if (s.device.kind == DeviceKind::DefaultOutput) {
            heard = webAudioHeardFrame();
        } else if (s.device.kind == DeviceKind::Quiet) {
            const double since =
                std::chrono::duration<double>(Clock::now() - s.requestTime).count();
            const auto target = static_cast<std::uint64_t>(since * s.config.rateHz);
            std::vector<std::uint8_t> scratch(
                4096 * outputFrameBytes(s.config.stereo, s.config.sixteenBit));
            while (s.mixer.framesHanded < target)
                mixOutput(s.mixer, scratch.data(),
                          static_cast<std::size_t>(
                              std::min<std::uint64_t>(4096, target - s.mixer.framesHanded)));
            heard = s.mixer.framesHanded;
        } else
#endif
            if (s.device.kind == DeviceKind::DefaultOutput ||
                s.device.kind == DeviceKind::NamedOutput) {
            // When the device asks for a buffer, the one before it starts to
            // play; from there playback moves on at the output rate.
            const double since =
                std::chrono::duration<double>(Clock::now() - s.requestTime).count();
            const auto played = static_cast<std::uint64_t>(since * s.config.rateHz);
            const std::uint64_t start =
                s.handedAtRequest > static_cast<std::uint64_t>(s.bufferFrames)
                    ? s.handedAtRequest - static_cast<std::uint64_t>(s.bufferFrames)
                    : 0;
            heard = std::min(start + played, s.handedAtRequest);
        } else {
            heard = s.heardFrame;
        }
    }
    return positionAtFrame(s.mixer.timeline, heard);
}

void kitUseCapture(CaptureAudioSink sink) {
    kit().captureSink = std::move(sink);
}

void kitCaptureAdvance(std::uint64_t units, std::uint64_t unitsPerSecond) {
    KitState& s = kit();
    if (!s.initialised || s.device.kind != DeviceKind::Capture || unitsPerSecond == 0) return;
    // Whole frames up to this time; the fraction stays in the arithmetic.
    const auto rate = static_cast<std::uint64_t>(s.config.rateHz);
    const std::uint64_t target =
        units / unitsPerSecond * rate + units % unitsPerSecond * rate / unitsPerSecond;
    if (target <= s.captureFrames) return;
    const auto frames = static_cast<std::size_t>(target - s.captureFrames);
    const std::size_t frameBytes = outputFrameBytes(s.config.stereo, s.config.sixteenBit);
    s.captureBuffer.resize(frames * frameBytes);
    if (s.playing) {
        mixOutput(s.mixer, s.captureBuffer.data(), frames);
        renderThrough(s.mixer, target);
    } else {
        std::fill(s.captureBuffer.begin(), s.captureBuffer.end(),
                  static_cast<std::uint8_t>(s.config.sixteenBit ? 0 : 128));
    }
    s.captureFrames = target;
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
        s.heardFrame = s.playing ? s.mixer.framesHanded : 0;
    }
    if (s.captureSink) s.captureSink(s.captureBuffer.data(), s.captureBuffer.size());
}

CaptureFormat kitCaptureFormat() {
    const KitState& s = kit();
    return CaptureFormat{s.config.rateHz, s.config.stereo ? 2 : 1, s.config.sixteenBit ? 16 : 8};
}

KitActiveOutput kitActiveOutput() {
    const KitState& s = kit();
    KitActiveOutput out;
    out.initialised = s.initialised;
    out.deviceName = s.device.name;
    out.config = s.config;
    out.bufferFrames = s.bufferFrames;
    return out;
}
