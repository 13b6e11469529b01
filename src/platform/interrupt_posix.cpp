// The interrupt handler on POSIX systems: SIGINT and SIGTERM.
#include <csignal>

#include "platform/session.h"

namespace {

extern "C" void onInterrupt(int signalNumber) {
    if (quitRequested()) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    requestQuit();
}

}  // namespace

void installInterruptHandler() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}
