// The live window on SDL2: opening it, drawing the emulated display memory
// into it with the chosen scaling, and fullscreen. Host thread only.
//
// Of a run's PlatformRun (platform_run.h) it implements the display
// options: openScreen takes their fullscreen, drawScreen their scaling
// (both handed on by sdl_host.cpp). Its state is the platform record's
// screen (sdl_platform.h).
#include "platform/sdl_screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "graphics/frame_geometry.h"
#include "platform/display_scaling.h"
#include "platform/picture_fit.h"
#include "platform/sdl_host.h"
#include "platform/sdl_platform.h"
#include "platform/sdl_x11.h"
#include "platform/session.h"

namespace {

constexpr int kFramePitchBytes = kFrameWidth * 2;

// Without a choice of the user's (SDL_VIDEODRIVER), only a real desktop
// will do: SDL would otherwise fall back to an invisible offscreen window.
// Windows and macOS have one desktop, SDL's first choice there.
bool chooseVideoDriver(std::string& error) {
#if defined(__unix__) && !defined(__APPLE__)
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
    std::string drivers;
    if (std::getenv("DISPLAY") != nullptr) drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY") != nullptr)
        drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#else
    (void)error;
#endif
    return true;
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

bool makeRenderer(LiveScreen& s) {
    s.renderer =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer == nullptr) return false;
    s.frame = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                kFrameWidth, kFrameHeight);
    if (s.frame == nullptr) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) {
        s.targetsWork = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        s.largestTextureSide = std::min(info.max_texture_width, info.max_texture_height);
    }
    // No maximum reported means none to speak of.
    if (s.largestTextureSide <= 0) s.largestTextureSide = 4096;
    return true;
}

void destroyScreen(LiveScreen& s) {
    if (s.prescaled != nullptr) SDL_DestroyTexture(s.prescaled);
    if (s.frame != nullptr) SDL_DestroyTexture(s.frame);
    if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    s = LiveScreen{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The frame scaled up by whole multiples with nearest neighbour, ready for
// the linear pass to `rect`; nullptr where the renderer cannot do it.
SDL_Texture* prescaledFrame(LiveScreen& s, const PictureRect& rect) {
    if (!s.targetsWork) return nullptr;
    const WholeScale want = sharpPrescale(kFrameWidth, kFrameHeight, rect, s.largestTextureSide);
    if (s.prescaled == nullptr || want.x != s.prescale.x || want.y != s.prescale.y) {
        if (s.prescaled != nullptr) SDL_DestroyTexture(s.prescaled);
        s.prescaled =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              kFrameWidth * want.x, kFrameHeight * want.y);
        if (s.prescaled == nullptr) {
            s.targetsWork = false;
            return nullptr;
        }
        SDL_SetTextureScaleMode(s.prescaled, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(s.prescaled, SDL_BLENDMODE_NONE);  // opaque, as the frame is
        s.prescale = want;
        s.prescaledCurrent = false;
    }
    if (!s.prescaledCurrent) {
        SDL_SetTextureScaleMode(s.frame, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(s.renderer, s.prescaled);
        SDL_RenderCopy(s.renderer, s.frame, nullptr, nullptr);
        SDL_SetRenderTarget(s.renderer, nullptr);
        s.prescaledCurrent = true;
    }
    return s.prescaled;
}

// With no window manager to make a window fullscreen, a borderless window
// the size of the display is the same thing; and back.
void coverDisplayByHand(LiveScreen& s) {
    if (s.fullscreen) {
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.width, &s.windowed.height);
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &bounds) != 0)
            return;
        SDL_SetWindowBordered(s.window, SDL_FALSE);
        SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
        SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    } else if (s.windowed.width > 0) {
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowed.width, s.windowed.height);
        SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    }
}

void readPixels(SDL_Renderer* renderer, LiveWindowPicture& picture) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    picture.width = w;
    picture.height = h;
    picture.argb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.argb.data(), w * 4);
}

}  // namespace

bool probeScreen(std::string& error) {
    if (livePlatform().screen.window != nullptr) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!chooseVideoDriver(error)) return false;
    // The server may go while it is looked at, too.
    endRunOnLostXConnection(nullptr, endRunAfterLostDisplay);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

bool openScreen(const DisplayOptions& options, std::string& error) {
    requireHostThread("openScreen");
    LiveScreen& screen = livePlatform().screen;
    if (screen.window != nullptr) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On Windows the window is sized and drawn in the monitor's own pixels
    // at any scaling, as the programs' manifest also says (elsewhere the
    // hint is not read).
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (!chooseVideoDriver(error)) return false;
    endRunOnLostXConnection(nullptr, endRunAfterLostDisplay);
    endRunOnXError(requestQuit);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    int width = 0;
    int height = 0;
    initialWindowSize(width, height);
    screen.window = SDL_CreateWindow("Vornitch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, SDL_WINDOW_RESIZABLE);
    if (screen.window != nullptr) endRunOnLostXConnection(screen.window, endRunAfterLostDisplay);
    if (screen.window == nullptr || !makeRenderer(screen)) {
        error = SDL_GetError();
        destroyScreen(screen);
        return false;
    }
    if (options.fullscreen) toggleFullscreen();
    return true;
}

void closeScreen() {
    requireHostThread("closeScreen");
    LiveScreen& screen = livePlatform().screen;
    if (screen.window != nullptr) destroyScreen(screen);
}

bool screenOpen() {
    return livePlatform().screen.window != nullptr;
}

void drawScreen(const std::uint8_t* displayBytes, bool fresh, DisplayScaling scaling,
                LiveWindowPicture* readBack) {
    requireHostThread("drawScreen");
    LiveScreen& s = livePlatform().screen;
    if (s.window == nullptr) return;
    if (fresh) {
        SDL_UpdateTexture(s.frame, nullptr, displayBytes, kFramePitchBytes);
        s.prescaledCurrent = false;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(s.renderer, &outputWidth, &outputHeight);
    // Each emulated pixel is 1.2 times as tall as wide, as a 320 x 200
    // mode looked on a 4:3 monitor.
    const PictureRect fit = fitPicture43(outputWidth, outputHeight);
    SDL_Texture* source = scaling == DisplayScaling::Sharp ? prescaledFrame(s, fit) : nullptr;
    if (source == nullptr) {
        source = s.frame;
        SDL_SetTextureScaleMode(s.frame, scaling == DisplayScaling::Smooth ? SDL_ScaleModeLinear
                                                                           : SDL_ScaleModeNearest);
    }
    // The whole window, whatever size it has just taken: a window manager
    // that is not there to tell of a fullscreen switch must not leave the
    // picture drawn into the old size.
    SDL_RenderSetViewport(s.renderer, nullptr);
    const SDL_Rect rect{fit.x, fit.y, fit.width, fit.height};
    // The border, where the window is not 4:3.
    if (fit.width != outputWidth || fit.height != outputHeight) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    SDL_RenderCopy(s.renderer, source, nullptr, &rect);
    if (readBack != nullptr) readPixels(s.renderer, *readBack);
    SDL_RenderPresent(s.renderer);
}

void toggleFullscreen() {
    requireHostThread("toggleFullscreen");
    LiveScreen& s = livePlatform().screen;
    if (s.window == nullptr) return;
    s.fullscreen = !s.fullscreen;
    if (windowManagerMissing(s.window))
        coverDisplayByHand(s);
    else
        SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(s.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void screenTargetsLost() {
    livePlatform().screen.prescaledCurrent = false;
}
