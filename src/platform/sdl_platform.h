// sdl_platform.h - the live platform's state, all of it in one record, and
// which of its two threads keeps which part. Only the live platform's own
// files (sdl_display.cpp, sdl_input.cpp, sdl_host.cpp, sdl_screen.cpp) reach
// it, through livePlatform(). No SDL header here: the window's handles are
// declared, not defined.
//
//   presentation  display memory, the run's clock and present listener:
//                 the presentation's thread only (sdl_display.cpp);
//   link          what passes between the threads: the frames (under the
//                 handover's own lock), the host's calls, the run's window
//                 options and screenshot listener (under link.mutex), the
//                 keys and the window's state (atomic) (sdl_host.cpp);
//   screen        the window, its renderer and textures: the host thread
//                 only (sdl_screen.cpp).
//
// Usage (in one of those files):
//     HostLink& l = livePlatform().link;
//     std::lock_guard<std::mutex> lock(l.mutex);
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display_memory.h"
#include "platform/display_scaling.h"
#include "platform/frame_handover.h"
#include "platform/picture_fit.h"
#include "platform/platform_run.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The presentation's side: what it presents and when.
struct LivePresentation {
    DisplayMemory display;
    // The emulated display's time 0: the run's start, or the window's opening.
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    // The run's listener of presented frames (a log), and how many it got.
    std::function<void(const PresentedFrame&)> onPresent;
    std::uint64_t presented = 0;
};

// A task the presentation hands to the host thread and waits for.
struct HostCall {
    const std::function<void()>* task = nullptr;
    bool done = false;
    bool dropped = false;  // answered without running: the display was lost
};

// Between the two threads.
struct HostLink {
    std::mutex mutex;
    std::condition_variable hostWake;          // work for the host
    std::condition_variable presentationWake;  // a call done, or a quit
    bool workPending = false;
    bool presentationDone = false;
    bool running = false;
    bool displayLost = false;    // no more calls run, nothing more is drawn
    bool windowRefused = false;  // a window asked for could not open (the display gone)
    int presentationStatus = 0;
    std::vector<HostCall*> calls;
    std::vector<HostCall*> runningCalls;  // the ones the host thread has taken on
    std::thread::id hostThread;
    std::thread* presentationThread = nullptr;  // host thread only
    FrameHandover frames;
    // The run's (platform_run.h), under the mutex: the window opens with
    // its fullscreen and draws each frame with its scaling; F12 calls the
    // listener.
    DisplayOptions display;
    std::function<void(const std::uint8_t*)> onScreenshotKey;
    std::uint64_t shownSerial = 0;  // host thread only
    bool redrawWanted = false;      // host thread only
    std::atomic<bool> keySeen{false};
    std::atomic<int> firstKey{0};
    std::atomic<bool> windowOpen{false};
    std::atomic<std::uint64_t> framesShown{0};
};

// The window as the host thread has it.
struct LiveScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;      // 320 x 200: the display memory
    SDL_Texture* prescaled = nullptr;  // whole multiples of it, for sharp scaling
    WholeScale prescale;               // the multiples `prescaled` has
    bool prescaledCurrent = false;     // holds the latest frame
    bool targetsWork = false;          // the renderer can draw into a texture
    int largestTextureSide = 0;
    bool fullscreen = false;
    PictureRect windowed;  // where the window was before fullscreen, by hand
};

struct LivePlatform {
    LivePresentation presentation;
    HostLink link;
    LiveScreen screen;
    // elapsedMs's 0: when the process first used the platform.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The one record of the process. Never destroyed: both threads use it to
// their very end, and an exit() from elsewhere (a library giving up) must
// not free it under either.
LivePlatform& livePlatform();
