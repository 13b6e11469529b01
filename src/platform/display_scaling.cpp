#include "platform/display_scaling.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DisplayScaling kAll[] = {DisplayScaling::Sharp, DisplayScaling::Nearest,
                                   DisplayScaling::Smooth};

}  // namespace

DisplayScaling defaultDisplayScaling() {
    const char* smooth = std::getenv("VORNITCH_SMOOTH");
    return smooth != nullptr && std::strcmp(smooth, "1") == 0 ? DisplayScaling::Smooth
                                                              : DisplayScaling::Sharp;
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
