// The live SDL2 window under a private X server: what it shows, and how it
// takes keys and the close button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/live.h"
#include "platform/session.h"
#include "xvfb_fixture.h"

namespace {

class LiveWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        unsetenv("WAYLAND_DISPLAY");
        if (!server_.start())
            GTEST_SKIP() << "no X server for the window test: " << server_.error();
        setVideoMode(kVideoMode320x200x16);
        ASSERT_FALSE(quitRequested()) << "the window did not open";
    }
    void TearDown() override {
        setVideoMode(kVideoModeText);
        server_.stop();
    }
    XvfbServer server_;
};

// The colour class of a window pixel: each channel read as off, full or
// neither, since renderers widen 5 and 6 bits to 8 in slightly different ways.
std::string colourOf(std::uint32_t argb) {
    std::string name;
    for (int shift : {16, 8, 0}) {
        const unsigned c = (argb >> shift) & 0xFF;
        name += c >= 0xF0 ? 'F' : c <= 0x10 ? '0' : '?';
    }
    return name;
}

// Three vertical bands, red, green and blue, and one white pixel at the
// top-left corner only, so swaps, flips and offsets all show.
std::vector<std::uint16_t> bandedFrame() {
    std::vector<std::uint16_t> frame(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            frame[static_cast<std::size_t>(y * 320 + x)] = x < 107   ? 0xF800
                                                           : x < 214 ? 0x07E0
                                                                     : 0x001F;
    frame[0] = 0xFFFF;
    return frame;
}

TEST_F(LiveWindow, ShowsTheFrameFillingA43Window) {
    const std::vector<std::uint16_t> frame = bandedFrame();
    waitRetrace();
    presentFrame(frame.data());
    LiveWindowPicture picture;
    ASSERT_TRUE(liveReadWindow(picture, 5000));
    ASSERT_EQ(1280, picture.width) << "four times 320 fits a 1600 x 1200 desktop";
    ASSERT_EQ(960, picture.height);
    auto at = [&](int x, int y) {
        return colourOf(picture.argb[static_cast<std::size_t>(y * picture.width + x)]);
    };
    // Each emulated pixel becomes 4 x 4.8 window pixels.
    EXPECT_EQ("FFF", at(1, 1)) << "the white corner is at the top left";
    EXPECT_EQ("F00", at(1, 10)) << "red band";
    EXPECT_EQ("F00", at(1279 - 860, 955));
    EXPECT_EQ("0F0", at(640, 480)) << "green band in the middle";
    EXPECT_EQ("00F", at(1278, 5)) << "blue band at the right, with no white there";
    EXPECT_EQ("00F", at(1278, 958));
    EXPECT_GE(liveFramesShown(), 1u);
}

TEST_F(LiveWindow, KeysWaitButWindowControlsAreNotKeys) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_F11;  // toggles fullscreen
    SDL_PushEvent(&event);
    event.key.keysym.sym = SDLK_LSHIFT;  // a modifier alone is no key press
    SDL_PushEvent(&event);
    EXPECT_EQ(0, keyPressed());
    event.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&event);
    EXPECT_NE(0, keyPressed());
    EXPECT_NE(0, keyPressed()) << "the key is not consumed";
}

TEST_F(LiveWindow, ClosingTheWindowRequestsAQuit) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    waitRetrace();
    EXPECT_TRUE(quitRequested());
}

TEST(NoDisplay, SaysSoOnOneLineAndRequestsAQuit) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    testing::internal::CaptureStderr();
    setVideoMode(kVideoMode320x200x16);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quitRequested());
    EXPECT_NE(std::string::npos, err.find("no display")) << err;
    EXPECT_NE(std::string::npos, err.find("vornitch-capture")) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    std::vector<std::uint16_t> frame(64000, 0);
    waitRetrace();  // no window: still harmless
    presentFrame(frame.data());
    setVideoMode(kVideoModeText);
}

}  // namespace
