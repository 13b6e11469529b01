// The interrupt handler on Windows: the console's control events (Ctrl+C,
// Ctrl+Break, the console window closed), and SIGINT raised in the program
// itself (the setup page passes a Ctrl+C on that way).
#include <windows.h>

#include <csignal>

#include "platform/session.h"

namespace {

volatile LONG firstSignal = 0;

void noteSignal(int signalNumber) {
    InterlockedCompareExchange(&firstSignal, signalNumber, 0);
    requestQuit();
}

BOOL WINAPI onControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (quitRequested()) return FALSE;  // the second one ends the program at once
            noteSignal(event == CTRL_C_EVENT ? SIGINT : SIGBREAK);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // Windows ends the program when this returns; the wait lets the
            // shutdown (and a capture's last files) finish meanwhile.
            noteSignal(SIGTERM);
            Sleep(4000);
            return TRUE;
        default:
            return FALSE;
    }
}

extern "C" void onRaisedInterrupt(int) {
    noteSignal(SIGINT);
    std::signal(SIGINT, onRaisedInterrupt);  // the C library resets it on every call
}

}  // namespace

void installInterruptHandler() {
    std::signal(SIGINT, onRaisedInterrupt);
    SetConsoleCtrlHandler(nullptr, FALSE);  // Ctrl+C on, also when started with it off ("start /b")
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

int interruptSignal() {
    return static_cast<int>(firstSignal);
}

const char* interruptSignalName() {
    switch (firstSignal) {
        case 0:
            return "";
        case SIGINT:
            return "Ctrl+C";
        case SIGBREAK:
            return "Ctrl+Break";
        case SIGTERM:
            return "the console closing";
        default:
            return "a signal";
    }
}

// Windows has no SIGPIPE: a write into a pipe whose reader ended fails by itself.
void ignoreBrokenPipes() {}
