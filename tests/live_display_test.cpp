// The live SDL2 window under a private X server: what it shows with each
// scaling and after a fullscreen switch, how it takes keys and the close
// button, and which thread does what.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "live_keys.h"
#include "platform/display.h"
#include "platform/display_scaling.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/live.h"
#include "platform/picture_fit.h"
#include "platform/platform_run.h"
#include "platform/sdl_host.h"
#include "platform/session.h"
#include "platform/timing.h"
#include "xvfb_server.h"

namespace {

class LiveWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        unsetenv("WAYLAND_DISPLAY");
        if (!server_.start())
            GTEST_SKIP() << "no X server for the window test: " << server_.error();
    }
    void TearDown() override { server_.stop(); }

    // Runs `body` as the presentation, with the window open, while this
    // (the test's main) thread keeps the window.
    template <typename Body>
    void inWindow(Body body) {
        runOnHostThread([&] {
            setVideoMode(kVideoMode320x200x16);
            if (quitRequested())
                ADD_FAILURE() << "the window did not open";
            else
                body();
            setVideoMode(kVideoModeText);
            return 0;
        });
    }
    XvfbServer server_;
};

void present(const std::vector<std::uint16_t>& frame) {
    waitRetrace();
    presentFrame(frame.data());
}

// Returns once the window's thread has handled every event pushed so far.
void settle() {
    liveCallOnHostThread([] {});
}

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

std::string colourAt(const LiveWindowPicture& picture, int x, int y) {
    return colourOf(picture.argb[static_cast<std::size_t>(y * picture.width + x)]);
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

// The banded frame fills the largest 4:3 rectangle of the window, all of
// it, with black beside it.
void expectWholeBandedPicture(const LiveWindowPicture& picture) {
    const PictureRect fit = fitPicture43(picture.width, picture.height);
    const int left = fit.x + 1;
    const int right = fit.x + fit.width - 2;
    const int top = fit.y + 1;
    const int bottom = fit.y + fit.height - 2;
    EXPECT_EQ("FFF", colourAt(picture, left, top)) << "the white corner is at the top left";
    EXPECT_EQ("F00", colourAt(picture, left, top + 10)) << "red band";
    EXPECT_EQ("F00", colourAt(picture, left, bottom)) << "down to the bottom";
    EXPECT_EQ("0F0", colourAt(picture, fit.x + fit.width / 2, fit.y + fit.height / 2));
    EXPECT_EQ("00F", colourAt(picture, right, top)) << "blue band at the right, no white there";
    EXPECT_EQ("00F", colourAt(picture, right, bottom)) << "to the bottom right corner";
    if (fit.x > 0) {
        EXPECT_EQ("000", colourAt(picture, fit.x - 1, fit.y + fit.height / 2));
    }
}

TEST_F(LiveWindow, ShowsTheFrameFillingA43Window) {
    inWindow([] {
        present(bandedFrame());
        LiveWindowPicture picture;
        ASSERT_TRUE(liveReadWindow(picture));
        ASSERT_EQ(1280, picture.width) << "four times 320 fits a 1600 x 1200 desktop";
        ASSERT_EQ(960, picture.height);
        expectWholeBandedPicture(picture);
        EXPECT_GE(liveFramesShown(), 1u);
    });
}

// On a desktop without a window manager, nobody else tells the renderer
// the window's new size.
TEST_F(LiveWindow, FullscreenAndBackShowTheWholePicture) {
    inWindow([] {
        present(bandedFrame());
        pushKey(SDLK_F11);
        settle();
        LiveWindowPicture picture;
        ASSERT_TRUE(liveReadWindow(picture));
        EXPECT_EQ(1600, picture.width) << "fullscreen on the 1600 x 1200 desktop";
        EXPECT_EQ(1200, picture.height);
        expectWholeBandedPicture(picture);
        pushKey(SDLK_F11);
        settle();
        ASSERT_TRUE(liveReadWindow(picture));
        expectWholeBandedPicture(picture);
    });
}

// How tall each emulated row is on the screen, down the middle column of
// the picture, for a frame of white rows between black ones: the white
// runs' summed brightness in lines, and how many lines of each run are
// blends (neither black nor white).
struct RowHeights {
    std::vector<double> heights;
    int mostBlendedLines = 0;
};

RowHeights whiteRowHeights(const LiveWindowPicture& picture) {
    const PictureRect fit = fitPicture43(picture.width, picture.height);
    const int x = fit.x + fit.width / 2;
    RowHeights rows;
    double height = 0;
    int blended = 0;
    bool inRun = false;
    for (int y = fit.y; y <= fit.y + fit.height; ++y) {
        const unsigned level =
            y < fit.y + fit.height
                ? (picture.argb[static_cast<std::size_t>(y * picture.width + x)] >> 8) & 0xFF
                : 0;
        if (level > 8) {
            inRun = true;
            height += level / 255.0;
            if (level < 247) ++blended;
        } else if (inRun) {
            rows.heights.push_back(height);
            rows.mostBlendedLines = std::max(rows.mostBlendedLines, blended);
            height = 0;
            blended = 0;
            inRun = false;
        }
    }
    return rows;
}

std::vector<std::uint16_t> stripedFrame() {
    std::vector<std::uint16_t> frame(64000, 0);
    for (int y = 0; y < 200; y += 2)
        std::fill_n(frame.begin() + y * 320, 320, static_cast<std::uint16_t>(0xFFFF));
    return frame;
}

// A run's scaling, taken by the open window from its next drawn frame on.
void showWith(DisplayScaling scaling) {
    PlatformRun run;
    run.display.scaling = scaling;
    beginPlatformRun(run);
}

TEST_F(LiveWindow, EachScalingGivesRowsOfItsOwnShape) {
    struct Case {
        DisplayScaling scaling;
        double widestSpread;  // tallest row less the shortest, in lines
        int mostBlended;      // blended lines in one row, at most
    };
    // 200 rows on 960 lines: 4.8 lines each.
    const Case cases[] = {
        {DisplayScaling::Sharp, 0.5, 2},    // even, a blended line at most at each edge
        {DisplayScaling::Nearest, 1.0, 0},  // hard edges, 4 or 5 lines
    };
    inWindow([&] {
        present(stripedFrame());
        for (const Case& c : cases) {
            SCOPED_TRACE(displayScalingName(c.scaling));
            showWith(c.scaling);
            LiveWindowPicture picture;
            ASSERT_TRUE(liveReadWindow(picture));
            ASSERT_EQ(960, picture.height);
            const RowHeights rows = whiteRowHeights(picture);
            ASSERT_EQ(100u, rows.heights.size()) << "every white row shows apart";
            const auto [low, high] = std::minmax_element(rows.heights.begin(), rows.heights.end());
            EXPECT_NEAR(4.8, (*low + *high) / 2, 0.6);
            EXPECT_LE(*high - *low, c.widestSpread + 0.05) << *low << " to " << *high;
            EXPECT_LE(rows.mostBlendedLines, c.mostBlended);
        }
        showWith(DisplayScaling::Smooth);
        LiveWindowPicture picture;
        ASSERT_TRUE(liveReadWindow(picture));
        EXPECT_LT(whiteRowHeights(picture).heights.size(), 100u) << "smooth: the rows run together";
        showWith(DisplayScaling::Sharp);
    });
}

TEST_F(LiveWindow, KeysWaitButWindowControlsAreNotKeys) {
    inWindow([] {
        pushKey(SDLK_F11);     // toggles fullscreen
        pushKey(SDLK_LSHIFT);  // a modifier alone is no key press
        settle();
        EXPECT_EQ(0, keyPressed());
        pushKey(SDLK_a);
        settle();
        EXPECT_NE(0, keyPressed());
        EXPECT_NE(0, keyPressed()) << "the key is not consumed";
    });
}

// F12 hands the frame on screen to the run, on the window's thread, and is
// no key for the presentation.
TEST_F(LiveWindow, TheScreenshotKeyHandsOverTheFrameOnScreenAndIsNoKey) {
    std::vector<std::vector<std::uint8_t>> handed;
    std::thread::id calledOn;
    inWindow([&] {
        PlatformRun run;
        run.onScreenshotKey = [&](const std::uint8_t* displayBytes) {
            handed.emplace_back(displayBytes, displayBytes + 128000);
            calledOn = std::this_thread::get_id();
        };
        beginPlatformRun(run);
        const std::vector<std::uint16_t> frame = bandedFrame();
        present(frame);
        LiveWindowPicture picture;
        ASSERT_TRUE(liveReadWindow(picture));  // the frame is on screen now
        pushKey(SDLK_F12);
        settle();
        EXPECT_EQ(0, keyPressed());
        ASSERT_EQ(1u, handed.size());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
        EXPECT_TRUE(std::vector<std::uint8_t>(bytes, bytes + 128000) == handed[0]);
        beginPlatformRun(PlatformRun{});
    });
    EXPECT_EQ(std::this_thread::get_id(), calledOn);
}

// ... for that run only: the next one in the process (another window)
// waits as it should and shows its frames.
TEST_F(LiveWindow, ClosingTheWindowRequestsAQuitAndEndsTheWaits) {
    inWindow([] {
        liveCallOnHostThread([] {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        });
        settle();
        EXPECT_TRUE(quitRequested());
        const auto start = std::chrono::steady_clock::now();
        delayMs(3400);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    });
    inWindow([] {
        EXPECT_FALSE(quitRequested());
        const auto start = std::chrono::steady_clock::now();
        delayMs(200);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        const std::uint64_t shownBefore = liveFramesShown();
        present(bandedFrame());
        LiveWindowPicture picture;
        EXPECT_TRUE(liveReadWindow(picture));
        EXPECT_GT(liveFramesShown(), shownBefore);
    });
}

TEST_F(LiveWindow, TheWindowsThreadIsTheCallersAndThePresentationHasItsOwn) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id presentationThread;
    std::thread::id windowThread;
    inWindow([&] {
        presentationThread = std::this_thread::get_id();
        liveCallOnHostThread([&] { windowThread = std::this_thread::get_id(); });
    });
    EXPECT_EQ(mainThread, windowThread);
    EXPECT_NE(mainThread, presentationThread);
}

TEST(HostThread, AVideoCallOffItEndsTheProgramSayingWhich) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runOnHostThread([] {
                     requireHostThread("drawScreen");
                     return 0;
                 }),
                 "drawScreen called off the window's thread");
}

TEST(NoDisplay, SaysSoOnOneLineAndRequestsAQuit) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const int status = runOnHostThread([] {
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
        return 7;
    });
    EXPECT_EQ(7, status) << "the presentation's result comes back";
    // The display gone between the look for it and the window (an X server
    // killed in the first moments): a run that ends well but showed nothing
    // is no success.
    EXPECT_EQ(1, runOnHostThread([] {
                  testing::internal::CaptureStderr();
                  setVideoMode(kVideoMode320x200x16);
                  testing::internal::GetCapturedStderr();
                  setVideoMode(kVideoModeText);
                  return 0;
              }));
}

}  // namespace
