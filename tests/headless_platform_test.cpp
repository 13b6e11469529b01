/*
 * Checks the headless platform's simulated clock, display and keyboard. Retrace waits and delays
 * move a clock counted in whole units, which the tests read back exactly. Presented frames and
 * clock spans come back through callbacks in a PlatformRun, which must be set before
 * beginPlatformRun is given the run. The fixture begins a default run around each test, so each
 * starts at time zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/retrace_clock.h"
#include "platform/timing.h"

namespace {

class Headless : public ::testing::Test {
   protected:
    void SetUp() override { beginPlatformRun(PlatformRun{}); }
    // Listeners capture a test's local variables by reference, so a default run takes their place
    // once the test body is over.
    void TearDown() override { beginPlatformRun(PlatformRun{}); }
};

TEST_F(Headless, RetraceWaitsForTheNextRefreshEvenWhenOneHasJustBegun) {
    waitRetrace();
    EXPECT_EQ(kUnitsPerRetrace, headlessNowUnits());
    waitRetrace();  // called right at the start of a retrace: waits a whole period
    EXPECT_EQ(2 * kUnitsPerRetrace, headlessNowUnits());
    // One millisecond into the third period, the wait covers only the remainder and ends on the
    // boundary at 3 periods, not 1 ms past it.
    delayMs(1);
    waitRetrace();
    EXPECT_EQ(3 * kUnitsPerRetrace, headlessNowUnits());
}

TEST_F(Headless, AMillionRetracesTakeExactlyTheirTime) {
    // Whole units add up without rounding, so a million waits show any drift.
    for (int i = 0; i < 1000000; ++i) waitRetrace();
    EXPECT_EQ(1000000ull * kUnitsPerRetrace, headlessNowUnits());
    EXPECT_NEAR(1e9 / 70.086, msFromUnits(headlessNowUnits()), 1e-6);
}

TEST_F(Headless, DelayAdvancesByItsMilliseconds) {
    delayMs(0);
    EXPECT_EQ(0u, headlessNowUnits());
    delayMs(3400);
    EXPECT_EQ(3400.0, msFromUnits(headlessNowUnits()));
    waitRetrace();  // 3400 ms is 238.29 periods: the next retrace is the 239th
    EXPECT_EQ(239 * kUnitsPerRetrace, headlessNowUnits());
}

TEST_F(Headless, ClockListenerHearsEverySpan) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    PlatformRun run;
    run.onClock = [&](std::uint64_t a, std::uint64_t b) { spans.emplace_back(a, b); };
    beginPlatformRun(run);
    waitRetrace();
    delayMs(0);
    delayMs(2);
    // Three calls give two spans, since a zero delay reports none; the second span starts where
    // the first ended.
    ASSERT_EQ(2u, spans.size());
    EXPECT_EQ(std::make_pair(std::uint64_t{0}, kUnitsPerRetrace), spans[0]);
    EXPECT_EQ(std::make_pair(kUnitsPerRetrace, kUnitsPerRetrace + 2 * kUnitsPerMs), spans[1]);
}

TEST_F(Headless, PresentedFramesReachTheSinkWithTheirTime) {
    std::vector<std::uint16_t> frame(64000, 0xF800);
    std::vector<PresentedFrame> seen;
    std::vector<std::uint16_t> firstPixels;
    PlatformRun run;
    run.onPresent = [&](const PresentedFrame& f) {
        seen.push_back(f);
        // Pixels lie low byte first: 0x00 then 0xF8 gives 0xF800.
        firstPixels.push_back(
            static_cast<std::uint16_t>(f.displayBytes[0] | f.displayBytes[1] << 8));
    };
    beginPlatformRun(run);
    setVideoMode(kVideoMode320x200x16);
    EXPECT_EQ(kVideoMode320x200x16, headlessVideoMode());
    waitRetrace();
    presentFrame(frame.data());
    frame[0] = 0x001F;
    waitRetrace();
    presentFrame(frame.data());
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0u, seen[0].index);
    EXPECT_EQ(1u, seen[1].index);
    EXPECT_EQ(kUnitsPerRetrace, seen[0].timeUnits);
    EXPECT_EQ(2 * kUnitsPerRetrace, seen[1].timeUnits);
    EXPECT_EQ(0xF800, firstPixels[0]);
    EXPECT_EQ(0x001F, firstPixels[1]);
    setVideoMode(kVideoModeText);
    // This byte was 0x1F from the second frame, so zero proves the clearing.
    EXPECT_EQ(0, headlessDisplayBytes()[0]) << "setting a mode clears display memory";
}

TEST_F(Headless, ScriptedKeyWaitsFromItsFrameAndIsNeverConsumed) {
    std::vector<std::uint16_t> frame(64000, 0);
    // The key shows once two frames have been presented, not after one.
    headlessPressKeyAtFrame(2);
    EXPECT_EQ(0, keyPressed());
    presentFrame(frame.data());
    EXPECT_EQ(0, keyPressed());
    presentFrame(frame.data());
    EXPECT_NE(0, keyPressed());
    EXPECT_NE(0, keyPressed()) << "a second call sees the same key";
    presentFrame(frame.data());
    EXPECT_NE(0, keyPressed());
}

}  // namespace
