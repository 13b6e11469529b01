// sdl_x11.h - what the live window needs to know of an X server beyond
// what SDL tells.
#pragma once

struct SDL_Window;

// True when `window` is on an X server with no window manager running.
// There a fullscreen switch changes nothing on the server, although SDL
// reports the new size, so the window has to be moved and sized by hand.
// False everywhere else (other video drivers, builds without Xlib).
bool windowManagerMissing(SDL_Window* window);
