// live_keys.h - a key pressed in the live window, for the tests that run the
// window in their own process (live.h).
#pragma once

#include <SDL.h>

#include "platform/live.h"

// Queues a press of `key` on the window's thread.
inline void pushKey(SDL_Keycode key) {
    liveCallOnHostThread([key] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    });
}
