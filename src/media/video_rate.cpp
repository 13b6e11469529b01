#include "media/video_rate.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Numerators and denominators stay below this, so that the products in
// refreshOfVideoFrame stay within 64 bits for 200 million frames (a month
// at 70 Hz).
constexpr std::uint64_t kMaxTerm = 1000000;

bool digitsOnly(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool parseFrameRate(const char* text, FrameRate& rate) {
    if (text == nullptr) return false;
    const std::string s = text;
    FrameRate r{0, 1};
    const auto slash = s.find('/');
    const auto point = s.find('.');
    if (slash != std::string::npos) {
        const std::string top = s.substr(0, slash), bottom = s.substr(slash + 1);
        if (!digitsOnly(top) || !digitsOnly(bottom) || top.size() > 7 || bottom.size() > 7)
            return false;
        r = FrameRate{std::stoull(top), std::stoull(bottom)};
    } else {
        const std::string whole = s.substr(0, point);
        const std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
        if (!digitsOnly(whole) || whole.size() > 3 || fraction.size() > 6 ||
            (point != std::string::npos && !digitsOnly(fraction)))
            return false;
        r.frames = std::stoull(whole + fraction);
        for (std::size_t i = 0; i < fraction.size(); ++i) r.seconds *= 10;
    }
    if (r.seconds == 0 || r.frames > kMaxTerm || r.seconds > kMaxTerm) return false;
    // From 1 frame a second to the display's own rate.
    if (r.frames < r.seconds || r.frames * kDisplayRate.seconds > kDisplayRate.frames * r.seconds)
        return false;
    rate = r;
    return true;
}

std::uint64_t refreshOfVideoFrame(std::uint64_t frame, FrameRate rate) {
    // frame * (seconds / frames) * (70086 / 1000), rounded down.
    return frame * rate.seconds * kDisplayRate.frames / (rate.frames * kDisplayRate.seconds);
}

namespace {

// The copies that fill the video frames showing refreshes before `untilRefresh`.
std::uint64_t framesBefore(VideoTimeline& timeline, std::uint64_t untilRefresh, FrameRate rate) {
    std::uint64_t copies = 0;
    while (refreshOfVideoFrame(timeline.framesSent + copies, rate) < untilRefresh) ++copies;
    timeline.framesSent += copies;
    return copies;
}

}  // namespace

std::uint64_t videoFramesBeforePresent(VideoTimeline& timeline, std::uint64_t presentUnits,
                                       FrameRate rate) {
    const std::uint64_t refresh = presentUnits / kUnitsPerRetrace;
    const std::uint64_t copies = framesBefore(timeline, refresh, rate);
    timeline.heldFromRefresh = refresh;
    return copies;
}

std::uint64_t videoFramesAtEnd(VideoTimeline& timeline, std::uint64_t endUnits, FrameRate rate) {
    const std::uint64_t endRefresh = (endUnits + kUnitsPerRetrace - 1) / kUnitsPerRetrace;
    return framesBefore(timeline, std::max(timeline.heldFromRefresh + 1, endRefresh), rate);
}
