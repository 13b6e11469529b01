#include "platform/sdl_platform.h"

LivePlatform& livePlatform() {
    static LivePlatform& platform = *new LivePlatform;
    return platform;
}
