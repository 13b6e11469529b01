// The interrupt handler on Windows: the console's control events (Ctrl+C,
// Ctrl+Break, the console window closed), and SIGINT raised in the program
// itself (the setup page passes a Ctrl+C on that way).
#include <windows.h>

#include <csignal>

#include "platform/session.h"

namespace {

BOOL WINAPI onControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (quitRequested()) return FALSE;  // the second one ends the program at once
            requestQuit();
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // Windows ends the program when this returns; the short wait lets
            // the shutdown run meanwhile.
            requestQuit();
            Sleep(2000);
            return TRUE;
        default:
            return FALSE;
    }
}

extern "C" void onRaisedInterrupt(int) {
    requestQuit();
    std::signal(SIGINT, onRaisedInterrupt);  // the C library resets it on every call
}

}  // namespace

void installInterruptHandler() {
    std::signal(SIGINT, onRaisedInterrupt);
    SetConsoleCtrlHandler(nullptr, FALSE);  // Ctrl+C on, also when started with it off ("start /b")
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}
