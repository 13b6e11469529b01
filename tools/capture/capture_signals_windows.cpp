// How the capture tool takes Ctrl+C on Windows: the console's control events
// (Ctrl+C, Ctrl+Break, the console window closed) request a quit, as SIGINT,
// SIGBREAK and SIGTERM do elsewhere; a second one ends the tool at once.
// There is no SIGPIPE: a write to an encoder that ended fails by itself.
#include <windows.h>

#include <csignal>

#include "capture/capture_signals.h"
#include "platform/session.h"

namespace {

volatile LONG stopSignal = 0;

BOOL WINAPI onControlEvent(DWORD event) {
    int signalNumber = 0;
    switch (event) {
        case CTRL_C_EVENT:
            signalNumber = SIGINT;
            break;
        case CTRL_BREAK_EVENT:
            signalNumber = SIGBREAK;
            break;
        case CTRL_CLOSE_EVENT:
            signalNumber = SIGTERM;
            break;
        default:
            return FALSE;
    }
    if (InterlockedCompareExchange(&stopSignal, signalNumber, 0) != 0) return FALSE;
    requestQuit();
    // Windows ends the tool when a close event's handler returns: the wait
    // gives it the time to finish its files.
    if (event == CTRL_CLOSE_EVENT) Sleep(4000);
    return TRUE;
}

}  // namespace

void installCaptureSignals() {
    SetConsoleCtrlHandler(nullptr, FALSE);  // Ctrl+C on, also when started with it off
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

int captureStopSignal() {
    return static_cast<int>(stopSignal);
}
