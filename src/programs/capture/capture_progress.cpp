#include "programs/capture/capture_progress.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "sequence/demo.h"

namespace {

// The default song's orders from the main scene on are 64 rows each.
constexpr double kRowsPerOrder = 64;

// "42 s", "3 min 05 s".
std::string duration(double seconds) {
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    char text[32];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%" PRIu64 " s", whole);
    else
        std::snprintf(text, sizeof text, "%" PRIu64 " min %02" PRIu64 " s", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string captureProgressLine(std::uint64_t frame, std::uint16_t position, bool ended,
                                double elapsedSeconds) {
    const double rows = (position >> 8) * kRowsPerOrder + (position & 0xFF);
    const double done =
        ended ? 0.99 : std::clamp(rows / (kSongEndOrder * kRowsPerOrder), 0.0, 0.99);
    char text[128];
    std::snprintf(text, sizeof text, "frame %" PRIu64 ", %2d %%, %s", frame,
                  static_cast<int>(done * 100), duration(elapsedSeconds).c_str());
    std::string line = text;
    if (done >= 0.02 && !ended)
        line += ", about " + duration(elapsedSeconds * (1 - done) / done) + " left";
    return line;
}
