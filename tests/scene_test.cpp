// The first frame of the main scene, composed from the default pictures:
// where velkor and j1 land.
#include "sequence/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "assets/pak.h"
#include "build_paths.h"
#include "graphics/effects.h"
#include "pak_fixture.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "sequence/data_files.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/load_pictures.h"
#include "sequence/scene_motion.h"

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
            const Pixel565 want = sum(image.pixels[row * image.width + col],
                                      slotImage(s, ImageSlot::CmapWave).pixels[sy * 320 + sx]);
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
    const PakArchive pak = readPakArchive(buildPaths::dataDir);
    std::string reason;
    const Surface& j1 = slotImage(s, ImageSlot::J1);
    const Surface& velkor = slotImage(s, ImageSlot::Velkor);
    decodePakImage(pak, "j1.tga", slotImage(s, ImageSlot::J1), reason);
    decodePakImage(pak, "cmap2.tga", slotImage(s, ImageSlot::CmapSource), reason);
    decodePakImage(pak, "cmap2.tga", slotImage(s, ImageSlot::CmapWave), reason);
    decodePakImage(pak, "velkor.tga", slotImage(s, ImageSlot::Velkor), reason);
    ASSERT_NE(nullptr, velkor.pixels);
    beginPlatformRun(PlatformRun{});
    clearSurface(s.sceneFrame);
    clearSurface(s.screenFrame);
    // A seed whose third number keeps the scene (no random clear).
    unsigned seed = 1;
    for (;; ++seed) {
        vornitch::srand(s.random, seed);
        vornitch::rand(s.random);
        vornitch::rand(s.random);
        if (vornitch::rand(s.random) % 20 >= 2) break;
    }
    vornitch::srand(s.random, seed);
    startSceneMotion(s.motion);
    composeSceneFrame(s);
    EXPECT_EQ(0u, headlessFramesPresented()) << "composing presents nothing";
    waitRetrace();
    showFrame(s.screenFrame);
    endSceneFrame(s);  // the third number keeps the scene
    EXPECT_TRUE(sitsAt(s, velkor, 163, 30));
    EXPECT_TRUE(sitsAt(s, j1, 0, 3));
    EXPECT_EQ(1u, headlessFramesPresented());
    EXPECT_EQ(316, s.motion.scrollX);
    EXPECT_EQ(13, s.motion.imageCounter);
    EXPECT_EQ(5, s.motion.wavePhase);
    tearDownDemoState(s);
}

// Each sway is its sum formed in double, then rounded to float: the product
// 3 * sin rounded on its own, before the add. A compiler that fuses the two
// into one multiply-add (an FMA, wherever the CPU has one and nothing forbids
// it) gives other sways on 9 of the first 3,000,000 frames. The rule here
// stores each product through a volatile, which no compiler may fuse.
TEST(SceneSways, AreEachSumFormedInDoubleThenRoundedOverThreeMillionFrames) {
    SceneMotion motion;
    startSceneMotion(motion);
    float sinPhase = 0.0f, cosPhase = 0.0f, sinSway = 0.0f, cosSway = 0.0f;
    int framesOff = 0, firstOff = -1;
    for (int frame = 0; frame < 3000000; ++frame) {
        stepSceneMotion(motion);
        volatile double sinStep =
            3.0 * std::sin(static_cast<double>(sinPhase) * 3.141592654 / 180.0);
        volatile double cosStep =
            3.0 * std::cos(static_cast<double>(cosPhase) * 3.141592654 / 180.0);
        sinSway = static_cast<float>(static_cast<double>(sinSway) + sinStep);
        cosSway = static_cast<float>(static_cast<double>(cosSway) + cosStep);
        sinPhase += 3.0f;
        cosPhase += 6.0f;
        if (sinSway != motion.sinSway || cosSway != motion.cosSway) {
            if (firstOff < 0) firstOff = frame;
            ++framesOff;
            sinSway = motion.sinSway;  // so that one frame off counts once
            cosSway = motion.cosSway;
        }
    }
    EXPECT_EQ(0, framesOff) << "the first at main-scene frame " << firstOff;
}

// Each picture of the archive a width of its own (cmap2.tga a whole frame),
// tolvik.tga and write3.tga left out: every slot must hold its own picture,
// and the line naming the missing two must name them in load order (tolvik
// is loaded before the text lines, though its slot is the last).
TEST(StartUpLoads, EachSlotHoldsItsPictureAndTheMissingAreNamedInLoadOrder) {
    const auto widthOf = [](Picture p) {
        return p == Picture::Cmap2 ? 320 : 10 + static_cast<int>(p);
    };
    std::vector<PakEntry> entries;
    for (std::size_t i = 0; i < kPictureCount; ++i) {
        const Picture p = static_cast<Picture>(i);
        if (p == Picture::Tolvik || p == Picture::Write3) continue;
        const int height = p == Picture::Cmap2 ? 200 : 2;
        const std::vector<std::uint16_t> pixels(static_cast<std::size_t>(widthOf(p) * height),
                                                0x1234);
        entries.push_back({pictureName(p).fileName, makeTga(widthOf(p), height, pixels)});
    }
    const PakBytes pak = pakBytes(entries);
    DemoState s;
    setUpDemoState(s);
    ::testing::internal::CaptureStderr();
    loadPictures(s, pakArchiveFromBytes(pak.index, pak.archive), "vornitch");
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (std::size_t slot = 0; slot < kImageSlotCount; ++slot) {
        const Picture p = kImageSlots[slot].picture;
        const bool missing = p == Picture::Tolvik || p == Picture::Write3;
        EXPECT_EQ(missing ? 0 : widthOf(p), s.images[slot].width) << "slot " << slot;
    }
    EXPECT_EQ(0u, said.find("vornitch: gfx.pak: tolvik.tga, write3.tga: ")) << said;
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    tearDownDemoState(s);
    for (const Surface& image : s.images) EXPECT_EQ(nullptr, image.pixels);
}

}  // namespace
