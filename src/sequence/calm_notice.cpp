#include "sequence/calm_notice.h"

#include <algorithm>

#include "graphics/frame_geometry.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_run.h"
#include "platform/session.h"
#include "platform/timing.h"

namespace {

struct Ink {
    int red, green, blue;  // 0..255
};
constexpr Ink kTextInk{240, 240, 240};
constexpr Ink kHeadingInk{255, 176, 0};  // amber

// How often the wait looks for a key.
constexpr std::uint32_t kKeyPollMs = 10;

int levelOf(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

Pixel565 inked(const Ink& ink, int level) {
    const auto part = [level](int full, int most) { return full * level * most / (15 * 255); };
    return static_cast<Pixel565>(part(ink.red, 31) << 11 | part(ink.green, 63) << 5 |
                                 part(ink.blue, 31));
}

}  // namespace

std::vector<Pixel565> calmNoticeFrame() {
    std::vector<Pixel565> frame(kFramePixels, 0);
    for (int y = 0; y < kFrameHeight; ++y) {
        const Ink& ink = kCalmNoticeInk[y] == '1' ? kHeadingInk : kTextInk;
        const char* row = kCalmNoticeRows[y];
        for (int x = 0; x < kFrameWidth && row[x] != '\0'; ++x)
            frame[static_cast<std::size_t>(y * kFrameWidth + x)] = inked(ink, levelOf(row[x]));
    }
    return frame;
}

std::optional<bool> showCalmNotice(const DisplayOptions& display, std::uint64_t waitMs) {
    PlatformRun window;
    window.display = display;
    beginPlatformRun(window);
    setVideoMode(kVideoMode320x200x16);
    if (quitRequested()) return std::nullopt;
    std::vector<Pixel565> frame = calmNoticeFrame();
    waitRetrace();
    presentFrame(frame.data());

    std::optional<bool> answer;
    const std::uint64_t untilMs = elapsedMs() + waitMs;
    while (!quitRequested() && elapsedMs() < untilMs) {
        const int key = firstKeyPressed();
        if (key != 0) {
            answer = key == kCalmNoticeKey;
            break;
        }
        delayMs(kKeyPollMs);
    }
    // The notice goes at once, whatever the run takes to begin.
    std::fill(frame.begin(), frame.end(), Pixel565{0});
    waitRetrace();
    presentFrame(frame.data());
    return answer;
}
