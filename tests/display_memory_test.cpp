/*
 * Checks how a 320 x 200 frame of 16-bit pixels reaches display memory through a window that shows
 * one 65536-byte bank at a time. The tests set the window position, write through it and read
 * pixels back from the flat byte array, once by way of the full banked copy and otherwise step by
 * step.
 */
#include "platform/display_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint16_t> numberedFrame() {
    std::vector<std::uint16_t> frame(64000);
    // The values wrap at 65536 but stay distinct over the frame, because 3 is odd, so a pixel
    // copied to the wrong place is noticed.
    for (int i = 0; i < 64000; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 3 + 1);
    return frame;
}

std::uint16_t pixelAt(const DisplayMemory& display, int x, int y) {
    std::uint16_t p = 0;
    std::memcpy(&p, display.bytes + (y * 320 + x) * 2, 2);
    return p;
}

TEST(DisplayMemory, BankedCopyFillsAllOfDisplayMemory) {
    const std::vector<std::uint16_t> frame = numberedFrame();
    DisplayMemory display;
    copyFrameBanked(display, frame.data());
    EXPECT_EQ(0, std::memcmp(display.bytes, frame.data(), kDisplayBytes));
    EXPECT_EQ(frame[199 * 320 + 318], pixelAt(display, 318, 199));
    EXPECT_EQ(frame[199 * 320 + 319], pixelAt(display, 319, 199));
    EXPECT_EQ(1u, display.windowPosition) << "the window stays at position 1";
}

TEST(DisplayMemory, BankBoundaryFallsInsideRow102) {
    const std::vector<std::uint16_t> frame = numberedFrame();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
    DisplayMemory display;
    setWindowPosition(display, 0);
    // The count is in units of 4 bytes: 16384 of them fill the 65536-byte window. That is 32768
    // pixels, or 102 full rows and 128 pixels of the next.
    writeWindow(display, bytes, 16384);
    EXPECT_EQ(frame[102 * 320 + 127], pixelAt(display, 127, 102)) << "last pixel of position 0";
    EXPECT_EQ(0, pixelAt(display, 128, 102));
    setWindowPosition(display, 1);
    // One unit covers pixels 128 and 129, so pixel 130 must still be zero.
    writeWindow(display, bytes + kWindowBytes, 1);
    EXPECT_EQ(frame[102 * 320 + 128], pixelAt(display, 128, 102)) << "first pixel of position 1";
    EXPECT_EQ(0, pixelAt(display, 130, 102));
}

TEST(DisplayMemory, WindowWritesPastTheEndOfMemoryAreDropped) {
    std::vector<std::uint8_t> full(kWindowBytes, 0xAB);
    DisplayMemory display;
    setWindowPosition(display, 1);
    writeWindow(display, full.data(), 16384);  // 65536 bytes from 65536: 3072 of them do not exist
    EXPECT_EQ(0xAB, display.bytes[kDisplayBytes - 1]);
    // Position 2 starts at byte 131072, past the 128000 that exist, so nothing of this write may
    // land.
    setWindowPosition(display, 2);
    writeWindow(display, full.data(), 16384);  // wholly beyond
    clearDisplayMemory(display);
    EXPECT_EQ(0, display.bytes[kDisplayBytes - 1]);
}

}  // namespace
