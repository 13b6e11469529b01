#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VORNITCH_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

#else

bool windowManagerMissing(SDL_Window*) {
    return false;
}

#endif
