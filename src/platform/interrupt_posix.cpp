// The interrupt handler on POSIX systems: SIGINT, SIGTERM and SIGHUP (the
// terminal closed).
#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/session.h"

namespace {

volatile std::sig_atomic_t firstSignal = 0;

extern "C" void onInterrupt(int signalNumber) {
    if (quitRequested()) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    firstSignal = signalNumber;
    requestQuit();
}

}  // namespace

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write the signal interrupts goes on
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

int interruptSignal() {
    return firstSignal;
}

const char* interruptSignalName() {
    switch (firstSignal) {
        case 0:
            return "";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}
