#include "platform/session.h"

#include <atomic>

namespace {

enum QuitState : int { kNoQuit, kQuitRequested, kQuitSettled };

// Lock-free, for the signal handlers.
std::atomic<int> quit{kNoQuit};

}  // namespace

bool quitRequested() {
    return quit.load(std::memory_order_relaxed) != kNoQuit;
}

void requestQuit() {
    quit.store(kQuitRequested);
}

void settleQuit() {
    int requested = kQuitRequested;
    quit.compare_exchange_strong(requested, kQuitSettled);
}

void forgetSettledQuit() {
    int settled = kQuitSettled;
    quit.compare_exchange_strong(settled, kNoQuit);
}
