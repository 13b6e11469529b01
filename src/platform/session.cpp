#include "platform/session.h"

#include <atomic>

namespace {

std::atomic<bool> quit{false};

}  // namespace

bool quitRequested() {
    return quit.load(std::memory_order_relaxed);
}

void requestQuit() {
    quit.store(true);
}
