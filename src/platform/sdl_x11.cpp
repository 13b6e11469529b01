#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VORNITCH_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/program_about.h"

// A window manager that follows the freedesktop.org hints names its own
// check window in this property of the root window, as SDL itself asks.
bool windowManagerMissing(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool present = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data != nullptr) XFree(data);
    return !present;
}

namespace {

void (*lostConnectionEnd)() = nullptr;

// Xlib calls this on the thread whose call found the connection gone, and
// ends the process with exit() if it returns.
int onXConnectionLost(Display*) {
    sayLine(kLiveProgramName, "the connection to the X server was lost");
    if (lostConnectionEnd != nullptr) lostConnectionEnd();
    return 0;
}

void (*errorEnd)() = nullptr;
std::atomic<bool> errorSaid{false};

// Xlib calls this for an error the server sent back for a request of ours,
// from inside the call that found it: no request may be made here.
int onXError(Display* display, XErrorEvent* error) {
    if (!errorSaid.exchange(true)) {
        if (error->error_code == BadWindow || error->error_code == BadDrawable) {
            sayLine(kLiveProgramName, "the window was destroyed by another program");
        } else {
            char text[128] = "";
            XGetErrorText(display, error->error_code, text, sizeof text);
            sayLine(kLiveProgramName, std::string("the X server refused a request (") + text +
                                          ", request " + std::to_string(error->request_code) + "." +
                                          std::to_string(error->minor_code) + ")");
        }
    }
    if (errorEnd != nullptr) errorEnd();
    return 0;
}

#ifdef VORNITCH_HAVE_X_IO_EXIT_HANDLER
// Where Xlib would call exit(): reached only if some other library has put
// an I/O error handler of its own in place of ours, and that one returned.
void onXConnectionLostExit(Display*, void*) {
    if (lostConnectionEnd != nullptr) lostConnectionEnd();
}
#endif

}  // namespace

void endRunOnLostXConnection(SDL_Window* window, void (*endRun)()) {
    lostConnectionEnd = endRun;
    XSetIOErrorHandler(onXConnectionLost);
    if (window == nullptr) return;
#ifdef VORNITCH_HAVE_X_IO_EXIT_HANDLER
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        XSetIOErrorExitHandler(info.info.x11.display, onXConnectionLostExit, nullptr);
#endif
}

void endRunOnXError(void (*endRun)()) {
    errorEnd = endRun;
    XSetErrorHandler(onXError);
}

#else

bool windowManagerMissing(SDL_Window*) {
    return false;
}

void endRunOnLostXConnection(SDL_Window*, void (*)()) {}

void endRunOnXError(void (*)()) {}

#endif
