// host.h - who runs the program's main loop.
//
// Usage (a program's entry point):
//     int main() {
//         installInterruptHandler();
//         return runOnHostThread(runDemo);
//     }
//
// Some hosts insist that their window, its events and its drawing stay on
// the thread that started them (SDL's video, a browser's page). The
// presentation keeps its own loop all the same: it runs it through the
// services of display.h, keyboard.h and timing.h, and the platform carries
// frames, keys and quit requests between it and the host.
#pragma once

#include <functional>
#include <string>

// Runs `presentation` and returns its result. Call it once, from the
// program's main thread. The live platform runs the window's event and
// drawing loop on the calling thread and the presentation on a second one,
// until the presentation returns; the headless platform just calls it.
// Either way it begins without a quit an earlier run settled and settles
// the one the presentation ended on (session.h).
int runOnHostThread(const std::function<int()>& presentation);

// Whether the program can show a window at all, asked before anything is
// shown (the sound setup page included); false, with the reason in `error`,
// when there is no display. Called from the main thread before
// runOnHostThread. Headless, always true.
bool hostDisplayAvailable(std::string& error);

// The line, without the program's name, that says there is no display for
// `why` (what hostDisplayAvailable or the window's opening gave).
inline std::string noDisplayLine(const std::string& why) {
    return "no display available (" + why +
           "); to render the presentation to files instead, run vornitch-capture --out DIR";
}
