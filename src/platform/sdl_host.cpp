// The live platform's host loop: the thread that called runOnHostThread
// owns SDL's video (window, renderer, events, presenting), and the
// presentation runs on a second thread, handing over whole frames.
//
// The window behaves like a monitor that scans display memory on its own:
// the host shows the latest frame handed over, waiting for the host
// screen's vertical sync as it presents. The presentation's own retrace
// wait runs on the steady clock and never depends on the host's refresh.
//
// Of a run's PlatformRun (platform_run.h) the window's thread takes the
// display options (the window opens with their fullscreen, each drawing
// uses their scaling) and onScreenshotKey, which F12 calls here; both kept
// in the link (sdl_platform.h) by keepRunForWindow.
#include "platform/sdl_host.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// AddressSanitizer's leak check runs from exit(); a process ended otherwise
// asks for it itself.
#if defined(__SANITIZE_ADDRESS__)
#define VORNITCH_CHECKS_LEAKS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNITCH_CHECKS_LEAKS
#endif
#endif
#ifdef VORNITCH_CHECKS_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/live.h"
#include "platform/program_about.h"
#include "platform/sdl_platform.h"
#include "platform/sdl_screen.h"
#include "platform/session.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the host looks at its events while nothing else wakes it, and
// how often a waiting presentation looks for a Ctrl+C.
constexpr auto kPollInterval = std::chrono::milliseconds(4);

void quitFromWindow(HostLink& l) {
    requestQuit();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.presentationWake.notify_all();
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

// SDL names a letter or digit key by its lower-case character.
int keyboardKeyOf(SDL_Keycode code) {
    if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9))
        return static_cast<int>(code);
    return kOtherKey;
}

void handleKey(HostLink& l, const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool altEnter =
        (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
    if (altEnter || code == SDLK_F11) {
        if (key.repeat == 0) {
            toggleFullscreen();
            l.redrawWanted = true;
        }
        return;
    }
    if (code == SDLK_F12) {
        std::function<void(const std::uint8_t*)> listener;
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            listener = l.onScreenshotKey;
        }
        // The frame on screen is the one last taken to be drawn.
        if (key.repeat == 0 && listener) listener(shownFrame(l.frames));
        return;
    }
    if (isModifierOnly(code)) return;
    int noFirstYet = 0;
    l.firstKey.compare_exchange_strong(noFirstYet, keyboardKeyOf(code));
    l.keySeen.store(true);
}

void handleWindowEvent(HostLink& l, const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitFromWindow(l);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            l.redrawWanted = true;
            break;
        default:
            break;
    }
}

void pumpEvents(HostLink& l) {
    requireHostThread("pumpEvents");
    if (!screenOpen()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                quitFromWindow(l);
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(l, event.window);
                break;
            case SDL_KEYDOWN:
                handleKey(l, event.key);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                screenTargetsLost();
                l.redrawWanted = true;
                break;
            default:
                break;
        }
    }
}

// Runs the calls handed over so far; false when there were none.
bool runCalls(HostLink& l) {
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.runningCalls.swap(l.calls);
        if (l.runningCalls.empty()) return false;
    }
    // Events queued before a call was made are handled before it runs.
    pumpEvents(l);
    for (std::size_t i = 0;; ++i) {
        HostCall* call = nullptr;
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            if (i == l.runningCalls.size()) break;
            call = l.runningCalls[i];
        }
        (*call->task)();
        std::lock_guard<std::mutex> lock(l.mutex);
        call->done = true;
    }
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.runningCalls.clear();
    }
    l.presentationWake.notify_all();
    return true;
}

// Shows the latest frame if there is a new one or the window needs it;
// false when there was nothing to draw.
bool drawLatest(HostLink& l, LiveWindowPicture* readBack) {
    if (!screenOpen()) return false;
    const std::uint8_t* fresh = takeLatestFrame(l.frames, l.shownSerial);
    if (fresh == nullptr && !l.redrawWanted && readBack == nullptr) return false;
    DisplayScaling scaling = DisplayScaling::Sharp;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        scaling = l.display.scaling;
    }
    drawScreen(fresh != nullptr ? fresh : shownFrame(l.frames), fresh != nullptr, scaling,
               readBack);
    l.redrawWanted = false;
    if (fresh != nullptr) l.framesShown.fetch_add(1);
    return true;
}

void hostLoop(HostLink& l) {
    for (;;) {
        pumpEvents(l);
        const bool ranCalls = runCalls(l);
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            done = l.presentationDone && l.calls.empty();
            l.workPending = false;
        }
        if (done) return;
        // Presenting waits for the host's vertical sync: that is the pause.
        if (drawLatest(l, nullptr) || ranCalls) continue;
        std::unique_lock<std::mutex> lock(l.mutex);
        // workPending is cleared above under another hold of the lock, so a
        // call or the end handed over since then is looked for as well.
        const auto wanted = [&] { return l.workPending || !l.calls.empty() || l.presentationDone; };
        // With no window there are no events to look at either.
        if (screenOpen())
            l.hostWake.wait_for(lock, kPollInterval, wanted);
        else
            l.hostWake.wait(lock, wanted);
    }
}

// Runs `task` on the host thread, after the events already queued have been
// handled, and returns when it has run. False, and the task not run, when
// no host loop is running.
bool callOnHost(const std::function<void()>& task) {
    HostLink& l = livePlatform().link;
    std::unique_lock<std::mutex> lock(l.mutex);
    if (!l.running || l.displayLost) return false;
    HostCall call;
    call.task = &task;
    l.calls.push_back(&call);
    l.workPending = true;
    l.hostWake.notify_all();
    l.presentationWake.wait(lock, [&] { return call.done; });
    return !call.dropped;
}

// The program's status: the presentation's, or 1 where it ended well but a
// window it asked for could not open (the display went away after it was
// looked for), so that nothing shown is never told as a run that went well.
int exitStatusOf(HostLink& l) {
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.presentationStatus == 0 && l.windowRefused ? 1 : l.presentationStatus;
}

}  // namespace

int runOnHostThread(const std::function<int()>& presentation) {
    forgetSettledQuit();
    HostLink& l = livePlatform().link;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.hostThread = std::this_thread::get_id();
        l.running = true;
        l.presentationDone = false;
        l.windowRefused = false;
    }
    std::thread presentationThread([&] {
        const int status = presentation();
        // SDL keeps what it records for a thread it did not start (its
        // last error message, say) until the process ends: 169 bytes that
        // LeakSanitizer counts once this thread is gone.
        SDL_TLSCleanup();
        std::lock_guard<std::mutex> lock(l.mutex);
        l.presentationStatus = status;
        l.presentationDone = true;
        l.workPending = true;
        l.hostWake.notify_all();
    });
    l.presentationThread = &presentationThread;
    hostLoop(l);
    presentationThread.join();
    // A presentation that ended without returning to text mode.
    closeScreen();
    l.windowOpen.store(false);
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.running = false;
        l.presentationThread = nullptr;
    }
    settleQuit();
    return exitStatusOf(l);
}

void endRunAfterLostDisplay() {
    HostLink& l = livePlatform().link;
    requestQuit();
    l.windowOpen.store(false);
    {
        std::unique_lock<std::mutex> lock(l.mutex);
        l.displayLost = true;
        // The call under way (the one that found the loss, if any) and
        // those waiting are answered without being run.
        for (std::vector<HostCall*>* calls : {&l.runningCalls, &l.calls}) {
            for (HostCall* call : *calls) {
                call->dropped = !call->done;
                call->done = true;
            }
            calls->clear();
        }
        l.presentationWake.notify_all();
        // The presentation sees the quit at its next wait, shuts down as
        // after a close (its calls for the window now answered at once) and
        // prints the credits.
        l.hostWake.wait(lock, [&] { return l.presentationDone || !l.running; });
    }
    if (l.presentationThread != nullptr && l.presentationThread->joinable())
        l.presentationThread->join();
    // Nothing but this thread is left, and everything of the run is written;
    // what is left to do is end the process. Not through exit(): this thread
    // is inside Xlib's error path, which holds the display's lock, and exit()
    // would run the GL library's own end, which takes the GL lock; opening
    // the window takes the two the other way round (ThreadSanitizer calls
    // that a lock-order inversion, and it is one).
    // Lost before the host loop ran (while the display was looked for):
    // nothing was shown.
    const int status = l.running ? exitStatusOf(l) : 1;
    std::fflush(nullptr);
#ifdef VORNITCH_CHECKS_LEAKS
    __lsan_do_leak_check();  // what exit() would have run
#endif
    std::_Exit(status);
}

bool hostDisplayAvailable(std::string& error) {
    return probeScreen(error);
}

bool openWindowOnHost(std::string& error) {
    HostLink& l = livePlatform().link;
    bool opened = false;
    const bool called = callOnHost([&] {
        DisplayOptions display;
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            display = l.display;
        }
        opened = openScreen(display, error);
        l.windowOpen.store(opened);
    });
    std::lock_guard<std::mutex> lock(l.mutex);
    // Asked for and never shown: the run did not go as it should, however
    // the presentation ends.
    if (!opened) l.windowRefused = true;
    if (!called)
        error = l.displayLost ? "the connection to the display was lost"
                              : "the window's thread is not running (runOnHostThread)";
    return called && opened;
}

bool hostDisplayLost() {
    HostLink& l = livePlatform().link;
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.displayLost;
}

void closeWindowOnHost() {
    HostLink& l = livePlatform().link;
    callOnHost([&] {
        closeScreen();
        l.windowOpen.store(false);
    });
}

FrameHandover& hostFrames() {
    return livePlatform().link.frames;
}

void wakeHost() {
    HostLink& l = livePlatform().link;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        l.workPending = true;
    }
    l.hostWake.notify_all();
}

void waitUntilOrQuit(Clock::time_point deadline) {
    HostLink& l = livePlatform().link;
    std::unique_lock<std::mutex> lock(l.mutex);
    // A Ctrl+C only sets a flag (no waking from a signal handler): look
    // for it every few milliseconds.
    while (!quitRequested()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        l.presentationWake.wait_until(lock, std::min(deadline, now + kPollInterval));
    }
}

void keepRunForWindow(const PlatformRun& run) {
    HostLink& l = livePlatform().link;
    std::lock_guard<std::mutex> lock(l.mutex);
    l.display = run.display;
    l.onScreenshotKey = run.onScreenshotKey;
}

bool hostKeySeen() {
    return livePlatform().link.keySeen.load();
}

int hostFirstKey() {
    return livePlatform().link.firstKey.load();
}

void forgetHostKeys() {
    HostLink& l = livePlatform().link;
    l.keySeen.store(false);
    l.firstKey.store(0);
}

bool hostWindowOpen() {
    return livePlatform().link.windowOpen.load();
}

std::uint64_t hostFramesShown() {
    return livePlatform().link.framesShown.load();
}

void requireHostThread(const char* what) {
    if (std::this_thread::get_id() == livePlatform().link.hostThread) return;
    sayLine(kLiveProgramName,
            std::string("internal error: ") + what + " called off the window's thread");
    std::abort();
}

bool liveReadWindow(LiveWindowPicture& picture) {
    bool drawn = false;
    if (!callOnHost([&] { drawn = drawLatest(livePlatform().link, &picture); })) return false;
    return drawn;
}

bool liveCallOnHostThread(const std::function<void()>& task) {
    return callOnHost(task);
}
