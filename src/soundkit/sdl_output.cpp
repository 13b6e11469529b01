// The system's audio through SDL: the default output and each playback
// device SDL reports, by name. SDL's callback pulls the mixer.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "soundkit/kit_error.h"
#include "soundkit/kit_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// The session's record while the output is open; SDL's callback reaches
// the session through its user data.
struct SdlOutput {
    SDL_AudioDeviceID device = 0;
    bool startedAudio = false;  // this output started SDL's audio part
    // Where playback is: frames handed out before the last buffer was
    // requested, and when that was.
    std::mutex clockMutex;
    std::uint64_t handedAtRequest = 0;
    Clock::time_point requestTime{};
};

// Starts SDL's audio part unless it runs already; true if this call did.
bool startAudio(bool& started) {
    started = false;
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    started = true;
    return true;
}

// SDL's stand-in drivers play nowhere; they count only when asked for.
bool realAudioDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr) return false;
    const bool standIn = std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
    return !standIn || std::getenv("SDL_AUDIODRIVER") != nullptr;
}

void listDevices(std::vector<SoundDevice>& devices) {
    bool started = false;
    if (!startAudio(started)) return;
    const int count = realAudioDriver() ? SDL_GetNumAudioDevices(0) : 0;
    if (count > 0) {
        devices.push_back(SoundDevice{"default output", &kSdlOutput, "", true});
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            if (name != nullptr) devices.push_back(SoundDevice{name, &kSdlOutput, name, false});
        }
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void callback(void* user, Uint8* stream, int length) {
    OutputSession& session = *static_cast<OutputSession*>(user);
    SdlOutput& s = outputState<SdlOutput>(session);
    const std::size_t frameBytes =
        outputFrameBytes(session.config.stereo, session.config.sixteenBit);
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
        s.handedAtRequest = session.mixer.framesHanded;
        s.requestTime = Clock::now();
    }
    mixOutput(session.mixer, stream, static_cast<std::size_t>(length) / frameBytes);
}

int open(OutputSession& session, std::string& reason) {
    auto made = std::make_shared<SdlOutput>();
    SdlOutput& s = *made;
    if (!startAudio(s.startedAudio)) {
        reason = SDL_GetError();
        return kKitDeviceDidNotOpen;
    }
    SDL_AudioSpec want{};
    want.freq = session.config.rateHz;
    want.format = session.config.sixteenBit ? AUDIO_S16SYS : AUDIO_U8;
    want.channels = static_cast<Uint8>(session.config.stereo ? 2 : 1);
    want.samples = static_cast<Uint16>(outputBlockFrames(session.mixAheadFrames));
    want.callback = callback;
    want.userdata = &session;
    SDL_AudioSpec got{};
    const char* name =
        session.device.systemName.empty() ? nullptr : session.device.systemName.c_str();
    // The callback reads the record from the session: it is there before
    // the device can ask for anything.
    session.state = made;
    s.device = SDL_OpenAudioDevice(name, 0, &want, &got, 0);
    if (s.device == 0) {
        reason = SDL_GetError();
        if (s.startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        session.state.reset();
        return kKitDeviceDidNotOpen;
    }
    session.bufferFrames = got.samples;
    return kKitOk;
}

int start(OutputSession& session) {
    SdlOutput& s = outputState<SdlOutput>(session);
    {
        std::lock_guard<std::mutex> lock(s.clockMutex);
        s.handedAtRequest = 0;
        s.requestTime = Clock::now();
    }
    SDL_PauseAudioDevice(s.device, 0);
    return kKitOk;
}

void stop(OutputSession& session) {
    SdlOutput& s = outputState<SdlOutput>(session);
    SDL_PauseAudioDevice(s.device, 1);
    SDL_LockAudioDevice(s.device);  // waits out a callback under way
    SDL_UnlockAudioDevice(s.device);
}

void close(OutputSession& session) {
    SdlOutput& s = outputState<SdlOutput>(session);
    SDL_CloseAudioDevice(s.device);  // no callback runs after this
    if (s.startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    session.state.reset();
}

std::uint64_t heardFrame(OutputSession& session) {
    SdlOutput& s = outputState<SdlOutput>(session);
    std::lock_guard<std::mutex> lock(s.clockMutex);
    // When the device asks for a buffer, the one before it starts to play;
    // from there playback moves on at the output rate.
    const double since = std::chrono::duration<double>(Clock::now() - s.requestTime).count();
    const auto played = static_cast<std::uint64_t>(since * session.config.rateHz);
    const auto buffer = static_cast<std::uint64_t>(session.bufferFrames);
    const std::uint64_t begin = s.handedAtRequest > buffer ? s.handedAtRequest - buffer : 0;
    return std::min(begin + played, s.handedAtRequest);
}

}  // namespace

const KitOutput kSdlOutput = {"sdl", kHeardOutputFlags, listDevices, open, start, stop,
                              close, heardFrame,        nullptr};
