// The live window scaled on the CPU (platform/sdl_cpu_scaling.h): when the
// renderer is taken for a software one, and that what it then shows is,
// pixel for pixel, the captures' picture at the picture's size in the window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "live_keys.h"
#include "media/frame_scale.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/live.h"
#include "platform/picture_fit.h"
#include "platform/platform_run.h"
#include "platform/sdl_cpu_scaling.h"
#include "platform/session.h"
#include "xvfb_server.h"

namespace {

// The forced value is tried against each kind of renderer: "0" and "1" overrule whatever the
// renderer reports, while unset or any other text leaves the decision to its name, flags and GL
// string. An empty GL string alone does not mean software, as the direct3d row shows.
TEST(CpuScalingWanted, SoftwareRenderersAndTheEnvironmentsChoice) {
    struct Case {
        // Null stands for a variable that is not set; the failure message prints it as "unset".
        const char* forced;
        const char* name;
        std::uint32_t flags;
        const char* glRenderer;
        bool wanted;
    };
    const Case cases[] = {
        {nullptr, "opengl", SDL_RENDERER_ACCELERATED, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {nullptr, "opengles2", SDL_RENDERER_ACCELERATED, "softpipe", true},
        {nullptr, "opengl", SDL_RENDERER_ACCELERATED, "Software Rasterizer", true},
        {nullptr, "opengl", SDL_RENDERER_ACCELERATED, "GDI Generic", true},
        {nullptr, "software", SDL_RENDERER_SOFTWARE, "", true},
        {nullptr, "opengl", SDL_RENDERER_ACCELERATED, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
         false},
        {nullptr, "opengl", SDL_RENDERER_ACCELERATED, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {nullptr, "direct3d", SDL_RENDERER_ACCELERATED, "", false},
        {"0", "opengl", SDL_RENDERER_ACCELERATED, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"0", "software", SDL_RENDERER_SOFTWARE, "", false},
        {"1", "opengl", SDL_RENDERER_ACCELERATED, "NVIDIA GeForce GTX 1060/PCIe/SSE2", true},
        {"1", "direct3d", SDL_RENDERER_ACCELERATED, "", true},
        {"yes", "opengl", SDL_RENDERER_ACCELERATED, "AMD Radeon RX 580", false},  // not a choice
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wanted, cpuScalingWanted(c.forced, c.name, c.flags, c.glRenderer))
            << (c.forced != nullptr ? c.forced : "unset") << ", " << c.name << ", " << c.glRenderer;
}

// A window on a private desktop, scaled on the CPU whatever the renderer.
struct Desktop {
    const char* screen;
    // The largest whole multiple of 320 x 240 used on that desktop: on 1000 x 700, twice gives 640
    // x 480, as three times would need 720 lines.
    int windowWidth;      // at first
    int fullscreenWidth;  // the desktop's
};

// GoogleTest finds this overload by its name and namespace, and prints the screen string for a
// parameter instead of its raw bytes.
void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.screen;
}

class CpuScaledWindow : public ::testing::TestWithParam<Desktop> {
   protected:
    void SetUp() override {
        unsetenv("WAYLAND_DISPLAY");
        if (!server_.start(GetParam().screen))
            GTEST_SKIP() << "no X server for the window test: " << server_.error();
        // Set only once the server runs, since the skip above returns from SetUp. TearDown runs
        // after a skip too, where removing an unset variable does nothing.
        setenv("VORNITCH_CPU_SCALING", "1", 1);
    }
    void TearDown() override {
        unsetenv("VORNITCH_CPU_SCALING");
        server_.stop();
    }
    XvfbServer server_;
};

// One 5:6:5 value for each of the 320 x 200 pixels. The fixed seed repeats the same frame on every
// run, and the noise makes a shifted or wrongly blended row or column show up as wrong pixels.
std::vector<std::uint16_t> randomFrame(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint16_t> frame(64000);
    for (auto& p : frame) p = static_cast<std::uint16_t>(rng());
    return frame;
}

// Whether the window shows `frame` as the capture writes it with `scaling`
// at the picture's size, and black around it.
void expectCapturesPixels(const LiveWindowPicture& picture, const std::vector<std::uint16_t>& frame,
                          DisplayScaling scaling) {
    const PictureRect fit = fitPicture43(picture.width, picture.height);
    const RgbImage want = shapedFrame(frame.data(), FrameShape{fit.width, fit.height, scaling});
    // Guards the indexing below: for a 933 x 700 picture that is 1,959,300 bytes. A failure leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(want.rgb.size(), static_cast<std::size_t>(fit.width * fit.height * 3));
    int wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // The mask drops the alpha byte, so only the colour is compared.
            const std::uint32_t shown =
                picture.argb[static_cast<std::size_t>(y * picture.width + x)] & 0xFFFFFF;
            std::uint32_t expected = 0;  // the border
            if (x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height) {
                // The expected image has no border, so window coordinates are made relative to the
                // picture's corner before indexing its packed rows of three bytes a pixel.
                const std::uint8_t* rgb = &want.rgb[(static_cast<std::size_t>(y - fit.y) *
                                                         static_cast<std::size_t>(fit.width) +
                                                     static_cast<std::size_t>(x - fit.x)) *
                                                    3];
                expected = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
            }
            // The count rises only on a mismatch, and its old value is 0 just once, so the
            // position kept is the first in row order.
            if (shown != expected && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    EXPECT_EQ(0, wrong) << "pixels unlike the capture's in a " << picture.width << " x "
                        << picture.height << " window, the first at " << firstX << ", " << firstY;
}

TEST_P(CpuScaledWindow, ShowsTheCapturesPixelsAtThePicturesSize) {
    const Desktop desktop = GetParam();
    const DisplayScaling scaling = DisplayScaling::Sharp;
    PlatformRun run;
    run.display.scaling = scaling;
    beginPlatformRun(run);
    // The body returns an int, so it uses EXPECT and ADD_FAILURE: a failed ASSERT would need a
    // plain return, which does not compile here.
    runOnHostThread([&] {
        setVideoMode(kVideoMode320x200x16);
        if (quitRequested()) {
            ADD_FAILURE() << "the window did not open";
            return 0;
        }
        const std::vector<std::uint16_t> first = randomFrame(1), second = randomFrame(2);
        waitRetrace();
        presentFrame(first.data());
        LiveWindowPicture picture;
        EXPECT_TRUE(liveReadWindow(picture));
        EXPECT_EQ(desktop.windowWidth, picture.width);
        EXPECT_TRUE(liveScaledOnCpu());
        expectCapturesPixels(picture, first, scaling);
        pushKey(SDLK_F11);
        // An empty call that waits for the window's thread, so that the F11 press is handled
        // before the window is read.
        liveCallOnHostThread([] {});
        EXPECT_TRUE(liveReadWindow(picture));
        EXPECT_EQ(desktop.fullscreenWidth, picture.width) << "fullscreen";
        // Nothing was presented since the switch, so the first frame itself must have been drawn
        // again at the new size.
        expectCapturesPixels(picture, first, scaling);
        waitRetrace();
        presentFrame(second.data());
        EXPECT_TRUE(liveReadWindow(picture));
        expectCapturesPixels(picture, second, scaling);
        setVideoMode(kVideoModeText);
        return 0;
    });
    // Puts the default run settings back, so that the sharp scaling chosen here does not carry
    // over to a later test in the process.
    beginPlatformRun(PlatformRun{});
}

// 640 x 480 (whole multiples across, rows blended) and 933 x 700 in
// fullscreen (both blended); 1280 x 960, and 1600 x 1200 in fullscreen
// (whole multiples both ways: the texture is the frame's own size).
INSTANTIATE_TEST_SUITE_P(Desktops, CpuScaledWindow,
                         ::testing::Values(Desktop{"1000x700x24", 640, 1000},
                                           Desktop{"1600x1200x24", 1280, 1600}),
                         [](const ::testing::TestParamInfo<Desktop>& test) {
                             // Test names must be unique within the suite, so a further desktop
                             // needs a fullscreen width other than 1000 and 1600, or a different
                             // naming rule.
                             return "Desktop" + std::to_string(test.param.fullscreenWidth);
                         });

}  // namespace
