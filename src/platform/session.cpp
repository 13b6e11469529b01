#include "platform/session.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> quit{false};

extern "C" void onInterrupt(int signalNumber) {
    if (quit.load()) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    quit.store(true);
}

}  // namespace

bool quitRequested() {
    return quit.load(std::memory_order_relaxed);
}

void requestQuit() {
    quit.store(true);
}

void installInterruptHandler() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}
