// sdl_x11.h - what the live window needs to know of an X server beyond
// what SDL tells.
#pragma once

struct SDL_Window;

// True when `window` is on an X server with no window manager running.
// There a fullscreen switch changes nothing on the server, although SDL
// reports the new size, so the window has to be moved and sized by hand.
// False everywhere else (other video drivers, builds without Xlib).
bool windowManagerMissing(SDL_Window* window);

// From now on, a lost connection to the X server (it ended, or this client
// was killed off it) calls `endRun` on the thread that found it instead of
// letting Xlib end the process there and then, under the presentation's
// running thread. `endRun` must not return. Called before SDL's video starts
// (`window` nullptr), so that its start is covered too, and again with the
// window, whose display then also gets Xlib's exit handler where there is
// one. Does nothing in builds without Xlib.
void endRunOnLostXConnection(SDL_Window* window, void (*endRun)());

// From now on an X protocol error, which Xlib's own handler answers by
// printing a block of raw numbers and ending the process under the running
// presentation, is said on one line (the first one only) and calls `endRun`
// instead, on the thread whose call it came back to. The usual one is the
// window destroyed by another client (xdotool windowclose, a window
// manager's "destroy"): the run then ends as after a close. `endRun` must
// return at once and call nothing of Xlib's or SDL's. Called before SDL's
// video starts. Does nothing in builds without Xlib.
void endRunOnXError(void (*endRun)());
