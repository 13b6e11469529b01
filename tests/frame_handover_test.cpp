/*
 * Tests passing whole frames from a maker to a taker, first on one thread and then on two. The
 * maker fills the buffer it is given and hands it over under a rising serial number; the taker
 * asks for anything newer than the serial it last saw and may skip frames. Each frame is filled
 * with one value derived from its serial, so a mixed or overwritten buffer gives itself away.
 */
#include "platform/frame_handover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Frame n is all bytes n % 251 + 1, so a frame taken whole shows one value
// and says which frame it is.
std::uint8_t valueOf(std::uint64_t serial) {
    return static_cast<std::uint8_t>(serial % 251 + 1);
}

void makeFrame(FrameHandover& handover, std::uint64_t serial) {
    std::memset(beginFrame(handover), valueOf(serial), kDisplayBytes);
    // Serials count from 1, which leaves 0 free to mean that nothing has been shown yet.
    ASSERT_EQ(serial, handOverFrame(handover));
}

bool wholeFrameOf(const std::uint8_t* bytes, std::uint64_t serial) {
    return std::all_of(bytes, bytes + kDisplayBytes,
                       [&](std::uint8_t b) { return b == valueOf(serial); });
}

TEST(FrameHandover, TakesOnlyTheLatestAndKeepsItWhileMoreArrive) {
    FrameHandover handover;
    std::uint64_t shown = 0;
    EXPECT_EQ(nullptr, takeLatestFrame(handover, shown)) << "nothing handed over yet";
    for (std::uint64_t n = 1; n <= 3; ++n) makeFrame(handover, n);
    const std::uint8_t* taken = takeLatestFrame(handover, shown);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(3u, shown) << "frames 1 and 2 are skipped";
    EXPECT_TRUE(wholeFrameOf(taken, 3));
    EXPECT_EQ(nullptr, takeLatestFrame(handover, shown)) << "nothing newer";
    makeFrame(handover, 4);
    // A second frame is made while frame 3 is still held, so the maker has to find room twice
    // without using the buffer on show.
    makeFrame(handover, 5);
    EXPECT_TRUE(wholeFrameOf(taken, 3)) << "the frame on show is not written over";
    EXPECT_EQ(taken, shownFrame(handover));
    ASSERT_NE(nullptr, takeLatestFrame(handover, shown));
    EXPECT_EQ(5u, shown);
    EXPECT_TRUE(wholeFrameOf(shownFrame(handover), 5));
}

TEST(FrameHandover, ATakerOnAnotherThreadSeesOnlyWholeFramesInOrder) {
    FrameHandover handover;
    constexpr std::uint64_t kFrames = 2000;
    std::thread maker([&] {
        for (std::uint64_t n = 1; n <= kFrames; ++n) makeFrame(handover, n);
    });
    std::uint64_t shown = 0;
    std::uint64_t previous = 0;
    int torn = 0;
    int taken = 0;
    // The loop polls without waiting and ends when the last frame is taken. A slow taker still
    // gets there, because the latest frame stays available after the maker has finished.
    while (shown < kFrames) {
        const std::uint8_t* frame = takeLatestFrame(handover, shown);
        if (frame == nullptr) continue;
        ++taken;
        EXPECT_GT(shown, previous);
        previous = shown;
        // The whole buffer is read while the maker keeps running, so a write into the held frame
        // would count as torn.
        if (!wholeFrameOf(frame, shown)) ++torn;
    }
    maker.join();
    EXPECT_EQ(0, torn) << "of " << taken << " frames taken";
}

}  // namespace
