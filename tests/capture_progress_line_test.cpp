// The capture's progress line on its own: the share of the run from the
// song's position word (orders of 64 rows up to the order that ends the main
// scene), capped at 99 % until the run is over, the time left only once
// there is enough done to tell, and the times in seconds or minutes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "programs/capture/capture_progress.h"

namespace {

TEST(CaptureProgressLine, SaysTheShareOfTheSongAndTheTimeLeft) {
    const struct {
        std::uint64_t frame;
        std::uint16_t position;  // order in the high byte, row in the low
        bool ended;
        double elapsedSeconds;
        const char* line;
    } cases[] = {
        {0, 0x0000, false, 0.0, "frame 0,  0 %, 0 s"},
        {500, 0x0100, false, 10.0, "frame 500, 14 %, 10 s, about 1 min 00 s left"},
        {600, 0x0120, false, 10.0, "frame 600, 21 %, 10 s, about 37 s left"},
        // The row counts in full (a pattern may be 256 rows long), not just
        // the seven bits the main scene's end looks at.
        {700, 0x01A0, false, 10.0, "frame 700, 50 %, 10 s, about 10 s left"},
        // Under 2 % there is too little done to tell the time left.
        {40, 0x0008, false, 2.0, "frame 40,  1 %, 2 s"},
        {45, 0x0009, false, 2.0, "frame 45,  2 %, 2 s, about 1 min 38 s left"},
        // The share is cut, not rounded (85.7 %); seconds are rounded (59.5 s).
        {3000, 0x0600, false, 59.5, "frame 3000, 85 %, 1 min 00 s, about 10 s left"},
        {1ull << 40, 0x0300, false, 59.4, "frame 1099511627776, 42 %, 59 s, about 1 min 19 s left"},
        // A song past the order that ends the scene (a run of set length)
        // stays at 99 %; so does the closing, with no time left said.
        {3500, 0x0800, false, 99.0, "frame 3500, 99 %, 1 min 39 s, about 1 s left"},
        {3600, 0x0701, true, 3725.0, "frame 3600, 99 %, 62 min 05 s"},
        {10, 0x0000, true, 1.0, "frame 10, 99 %, 1 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, captureProgressLine(c.frame, c.position, c.ended, c.elapsedSeconds))
            << "frame " << c.frame;
}

}  // namespace
