// The live display on SDL2: a window that shows the emulated display memory,
// an emulated 70.086 Hz retrace on the steady clock, and the event handling
// that keeps the window responsive while the program waits.
//
// The window behaves like a monitor that scans display memory on its own: a
// render thread takes each finished frame and puts it on the host screen,
// waiting for the host's vertical sync there. The sequence's own retrace
// wait never depends on the host's refresh rate.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/frame_geometry.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/live.h"
#include "platform/picture_fit.h"
#include "platform/retrace_clock.h"
#include "platform/sdl_wait.h"
#include "platform/session.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLongestSleep = std::chrono::milliseconds(4);

struct RenderShared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable changed;
    std::vector<std::uint8_t> latest = std::vector<std::uint8_t>(kDisplayBytes, 0);
    std::uint64_t latestSerial = 0;
    bool stop = false;
    bool started = false;  // the renderer is up, or failed to come up
    std::string startError;
    LiveWindowPicture* readTarget = nullptr;  // a read-back is wanted
    std::uint64_t readSerial = 0;             // of at least this frame
    bool readDone = false;
};

struct LiveState {
    SDL_Window* window = nullptr;
    bool fullscreen = false;
    DisplayMemory display;
    Clock::time_point origin = Clock::now();
    std::atomic<bool> keySeen{false};
    std::atomic<std::uint64_t> framesShown{0};
    RenderShared shared;
    std::thread renderThread;
    ~LiveState();
};

void closeWindow(LiveState& s);

// A program that ends without returning to text mode still stops the
// render thread cleanly.
LiveState::~LiveState() {
    closeWindow(*this);
}

LiveState& live() {
    static LiveState s;
    return s;
}

void readBack(SDL_Renderer* renderer, LiveWindowPicture& picture) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    picture.width = w;
    picture.height = h;
    picture.argb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.argb.data(), w * 4);
}

void renderLoop(LiveState& s) {
    RenderShared& shared = s.shared;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer == nullptr ? nullptr
                                               : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                                   SDL_TEXTUREACCESS_STREAMING,
                                                                   kFrameWidth, kFrameHeight);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.started = true;
        if (texture == nullptr) shared.startError = SDL_GetError();
    }
    shared.changed.notify_all();
    if (texture == nullptr) {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        return;
    }

    std::vector<std::uint8_t> frame(kDisplayBytes, 0);
    std::uint64_t shownSerial = 0;
    bool uploaded = false;
    for (;;) {
        LiveWindowPicture* readTarget = nullptr;
        bool fresh = false;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            // Wakes for a new frame, and now and then to redraw after a resize.
            shared.wake.wait_for(lock, std::chrono::milliseconds(50), [&] {
                return shared.stop || shared.latestSerial != shownSerial ||
                       (shared.readTarget != nullptr && !shared.readDone);
            });
            if (shared.stop) break;
            if (shared.latestSerial != shownSerial) {
                std::memcpy(frame.data(), shared.latest.data(), kDisplayBytes);
                shownSerial = shared.latestSerial;
                fresh = true;
            }
            if (shared.readTarget != nullptr && !shared.readDone &&
                shownSerial >= shared.readSerial)
                readTarget = shared.readTarget;
        }
        if (fresh || !uploaded) {
            SDL_UpdateTexture(texture, nullptr, frame.data(), kFrameWidth * 2);
            uploaded = true;
        }
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        // Each emulated pixel is 1.2 times as tall as wide, as a 320 x 200
        // mode looked on a 4:3 monitor.
        const PictureRect fit = fitPicture43(outputWidth, outputHeight);
        const SDL_Rect rect{fit.x, fit.y, fit.width, fit.height};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &rect);
        if (readTarget != nullptr) {
            // Read into a picture of our own; it is handed over only if the
            // caller is still waiting for it.
            LiveWindowPicture picture;
            readBack(renderer, picture);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                if (shared.readTarget == readTarget) {
                    *readTarget = std::move(picture);
                    shared.readDone = true;
                }
            }
            shared.changed.notify_all();
        }
        SDL_RenderPresent(renderer);
        if (fresh) s.framesShown.fetch_add(1);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

void reportNoDisplay(const char* why) {
    std::fprintf(stderr,
                 "vornitch: no display available (%s); to render the presentation to files "
                 "instead, run vornitch-capture --out DIR\n",
                 why);
}

// The first window: the largest whole multiple of 320 x 240 that fits the
// desktop, at most four times (1280 x 960).
void initialWindowSize(int& width, int& height) {
    int scale = 4;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::max(1, std::min({4, usable.w / 320, usable.h / 240}));
    width = 320 * scale;
    height = 240 * scale;
}

void publishDisplay(LiveState& s) {
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        std::memcpy(s.shared.latest.data(), s.display.bytes, kDisplayBytes);
        ++s.shared.latestSerial;
    }
    s.shared.wake.notify_all();
}

void openWindow(LiveState& s) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* smooth = std::getenv("VORNITCH_SMOOTH");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY,
                smooth != nullptr && std::strcmp(smooth, "1") == 0 ? "linear" : "nearest");
#if defined(__unix__) && !defined(__APPLE__)
    // Without a choice of the user's (SDL_VIDEODRIVER), only a real desktop
    // will do: SDL would otherwise fall back to an invisible offscreen window.
    // (Windows and macOS have one desktop, SDL's first choice there.)
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        std::string drivers;
        if (std::getenv("DISPLAY") != nullptr) drivers = "x11";
        if (std::getenv("WAYLAND_DISPLAY") != nullptr)
            drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            reportNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
            requestQuit();
            return;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportNoDisplay(SDL_GetError());
        requestQuit();
        return;
    }
    int width = 0;
    int height = 0;
    initialWindowSize(width, height);
    s.window = SDL_CreateWindow("Vornitch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE);
    if (s.window == nullptr) {
        reportNoDisplay(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        requestQuit();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.stop = false;
        s.shared.started = false;
        s.shared.startError.clear();
    }
    s.renderThread = std::thread(renderLoop, std::ref(s));
    std::string error;
    {
        std::unique_lock<std::mutex> lock(s.shared.mutex);
        s.shared.changed.wait(lock, [&] { return s.shared.started; });
        error = s.shared.startError;
    }
    if (!error.empty()) {
        s.renderThread.join();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        reportNoDisplay(error.c_str());
        requestQuit();
        return;
    }
    s.origin = Clock::now();
    livePumpEvents();
}

void closeWindow(LiveState& s) {
    if (s.window == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.stop = true;
    }
    s.shared.wake.notify_all();
    s.renderThread.join();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.fullscreen = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void toggleFullscreen(LiveState& s) {
    s.fullscreen = !s.fullscreen;
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(s.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

bool isModifierOnly(SDL_Keycode key) {
    switch (key) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

void handleKey(LiveState& s, const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool altEnter =
        (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
    if (altEnter || code == SDLK_F11) {
        if (key.repeat == 0) toggleFullscreen(s);
        return;
    }
    if (!isModifierOnly(code)) s.keySeen.store(true);
}

}  // namespace

void livePumpEvents() {
    LiveState& s = live();
    if (s.window == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) requestQuit();
                break;
            case SDL_KEYDOWN:
                handleKey(s, event.key);
                break;
            default:
                break;
        }
    }
}

void liveWaitUntil(Clock::time_point deadline) {
    for (;;) {
        livePumpEvents();
        if (quitRequested()) return;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kLongestSleep));
    }
}

bool liveKeySeen() {
    return live().keySeen.load();
}

void setVideoMode(std::uint16_t mode) {
    LiveState& s = live();
    clearDisplayMemory(s.display);
    if (mode == kVideoMode320x200x16) {
        if (s.window == nullptr) openWindow(s);
        if (s.window != nullptr) publishDisplay(s);
    } else {
        closeWindow(s);
    }
}

void waitRetrace() {
    LiveState& s = live();
    const auto sinceOrigin =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - s.origin).count();
    const std::uint64_t now =
        unitsFromNs(static_cast<std::uint64_t>(std::max<long long>(0, sinceOrigin)));
    const std::uint64_t retrace = nextRetrace(now);
    liveWaitUntil(s.origin + std::chrono::nanoseconds(nsFromUnits(retrace)));
}

void presentFrame(const Pixel565* frame) {
    LiveState& s = live();
    copyFrameBanked(s.display, frame);
    if (s.window != nullptr) publishDisplay(s);
}

bool liveReadWindow(LiveWindowPicture& picture, int timeoutMs) {
    LiveState& s = live();
    if (s.window == nullptr) return false;
    std::unique_lock<std::mutex> lock(s.shared.mutex);
    s.shared.readTarget = &picture;
    s.shared.readSerial = s.shared.latestSerial;
    s.shared.readDone = false;
    s.shared.wake.notify_all();
    const bool done = s.shared.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                [&] { return s.shared.readDone; });
    s.shared.readTarget = nullptr;
    return done;
}

std::uint64_t liveFramesShown() {
    return live().framesShown.load();
}
