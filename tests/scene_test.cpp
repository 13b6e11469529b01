// The first frame of the main scene, composed from the default pictures:
// where velkor and j1 land.
#include "sequence/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "assets/pak.h"
#include "graphics/effects.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "sequence/demo_state.h"

namespace {

Pixel565 sum(Pixel565 a, Pixel565 b) {
    const unsigned pa = a, pb = b;
    const unsigned r = std::min(31u, (pa >> 11) + (pb >> 11));
    const unsigned g = std::min(63u, ((pa >> 5) & 63u) + ((pb >> 5) & 63u));
    const unsigned bl = std::min(31u, (pa & 31u) + (pb & 31u));
    return static_cast<Pixel565>(r << 11 | g << 5 | bl);
}

// Whether `image` sits at (x, y) in the scene with the wave image added on
// top; reports the first pixel that differs.
::testing::AssertionResult sitsAt(const DemoState& s, const Surface& image, int x, int y) {
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            const int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= 320 || sy >= 200) continue;
            const Pixel565 want =
                sum(image.pixels[row * image.width + col], s.cmapWave.pixels[sy * 320 + sx]);
            const Pixel565 got = s.sceneFrame.pixels[sy * 320 + sx];
            if (want != got)
                return ::testing::AssertionFailure()
                       << "first difference at x " << sx << ", y " << sy << ": " << std::hex << want
                       << " expected, " << got << " found";
        }
    return ::testing::AssertionSuccess();
}

TEST(FirstMainSceneFrame, VelkorLandsAt163And30AndJ1At0And3) {
    DemoState s;
    setUpDemoState(s);
    const PakArchive pak = readPakArchive(VORNITCH_DATA_DIR);
    std::string reason;
    decodePakImage(pak, "j1.tga", s.j1Image, reason);
    decodePakImage(pak, "cmap2.tga", s.cmapSource, reason);
    decodePakImage(pak, "cmap2.tga", s.cmapWave, reason);
    decodePakImage(pak, "velkor.tga", s.velkorImage, reason);
    ASSERT_NE(nullptr, s.velkorImage.pixels);
    beginPlatformRun(PlatformRun{});
    clearSurface(s.sceneFrame);
    clearSurface(s.screenFrame);
    // A seed whose third number keeps the scene (no random clear).
    unsigned seed = 1;
    for (;; ++seed) {
        vornitch::srand(seed);
        vornitch::rand();
        vornitch::rand();
        if (vornitch::rand() % 20 >= 2) break;
    }
    vornitch::srand(seed);
    s.scrollX = 320;
    composeSceneFrame(s);
    EXPECT_TRUE(sitsAt(s, s.velkorImage, 163, 30));
    EXPECT_TRUE(sitsAt(s, s.j1Image, 0, 3));
    EXPECT_EQ(1u, headlessFramesPresented());
    EXPECT_EQ(316, s.scrollX);
    EXPECT_EQ(13, s.imageCounter);
    EXPECT_EQ(5, s.wavePhase);
    tearDownDemoState(s);
}

}  // namespace
