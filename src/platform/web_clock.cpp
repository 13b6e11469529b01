#include "platform/web_clock.h"

#include <algorithm>
#include <cstdint>

#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "platform/web_host.h"

namespace {

double retraceOriginMs = 0.0;

}  // namespace

void restartWebRetraceClock() {
    retraceOriginMs = vornitch_web_now_ms();
}

double webNextRetraceMs() {
    const double sinceOriginMs = std::max(0.0, vornitch_web_now_ms() - retraceOriginMs);
    const std::uint64_t now = unitsFromNs(static_cast<std::uint64_t>(sinceOriginMs * 1e6));
    return retraceOriginMs + static_cast<double>(nsFromUnits(nextRetrace(now))) / 1e6;
}

void webWaitUntilMs(double deadlineMs) {
    // The page may wake us a little early; the deadline is what counts.
    while (!quitRequested() && vornitch_web_now_ms() < deadlineMs)
        vornitch_web_wait_until(deadlineMs);
}
