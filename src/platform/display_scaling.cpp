#include "platform/display_scaling.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNotSet = -1;
// Read by the thread that draws the window, set from any thread.
std::atomic<int> chosen{kNotSet};
std::atomic<bool> startFullscreen{false};

constexpr DisplayScaling kAll[] = {DisplayScaling::Sharp, DisplayScaling::Nearest,
                                   DisplayScaling::Smooth};

}  // namespace

void setDisplayScaling(DisplayScaling scaling) {
    chosen.store(static_cast<int>(scaling));
}

DisplayScaling displayScaling() {
    const int value = chosen.load();
    if (value != kNotSet) return static_cast<DisplayScaling>(value);
    // Read once: the environment is not to be read while another thread may
    // be changing it.
    static const bool smoothAsked = [] {
        const char* smooth = std::getenv("VORNITCH_SMOOTH");
        return smooth != nullptr && std::strcmp(smooth, "1") == 0;
    }();
    return smoothAsked ? DisplayScaling::Smooth : DisplayScaling::Sharp;
}

void setFullscreenAtStart(bool fullscreen) {
    startFullscreen.store(fullscreen);
}

bool fullscreenAtStart() {
    return startFullscreen.load();
}

bool parseDisplayScaling(const char* name, DisplayScaling& scaling) {
    if (name == nullptr) return false;
    for (DisplayScaling candidate : kAll) {
        if (std::strcmp(name, displayScalingName(candidate)) == 0) {
            scaling = candidate;
            return true;
        }
    }
    return false;
}

const char* displayScalingName(DisplayScaling scaling) {
    switch (scaling) {
        case DisplayScaling::Sharp:
            return "sharp";
        case DisplayScaling::Nearest:
            return "nearest";
        case DisplayScaling::Smooth:
            return "smooth";
    }
    return "";
}
