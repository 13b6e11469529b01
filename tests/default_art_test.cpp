// The default pictures as they are shown: round things round on the 4:3
// screen, and no picture's opaque box cutting into another along the main
// scene's paths.
#include <gtest/gtest.h>

#include <string>

#include "assets/pak.h"
#include "build_paths.h"
#include "measure/box_cuts.h"
#include "measure/picture_shape.h"
#include "sequence/data_files.h"

namespace {

class DefaultPictures : public ::testing::Test {
   protected:
    void SetUp() override {
        const PakArchive pak = readPakArchive(buildPaths::dataDir);
        for (std::size_t i = 0; i < 5; ++i) {
            resetSurface(pictures[i]);
            std::string reason;
            decodePakImage(pak, kNames[i], pictures[i], reason);
            EXPECT_EQ("", reason) << kNames[i];
        }
        for (const Surface& s : pictures) ASSERT_NE(nullptr, s.pixels);
    }
    void TearDown() override {
        for (Surface& s : pictures) releaseSurface(s);
    }
    static constexpr const char* kNames[5] = {"j1.tga", "j2.tga", "j3.tga", "velkor.tga",
                                              "tolvik.tga"};
    Surface pictures[5];
};

TEST_F(DefaultPictures, TheBallIsRoundOnScreen) {
    // Its darkest shading stays above the threshold, its faint floor shadow below.
    const ShapeSize ball = shapeSize(pictures[0], 0.2);
    EXPECT_GT(ball.widthPixels, 60.0);
    EXPECT_NEAR(1.0, ball.onScreenHeightOverWidth(), 0.02)
        << ball.widthPixels << " x " << ball.heightPixels << " pixels";
}

TEST_F(DefaultPictures, NoBoxCutsAnotherPictureAlongThePaths) {
    const ScenePictures scene{
        &pictures[3], {&pictures[0], &pictures[1], &pictures[2]}, &pictures[4]};
    // About a minute of the main scene; what was drawn within the last ten
    // frames (the scene is cleared one frame in ten on average) still shows.
    const BoxCuts cuts = countBoxCuts(scene, 4000, 10);
    EXPECT_EQ(0, cuts.framesWithCuts)
        << cuts.pixelsCut << " pixels cut, the first on frame " << cuts.firstFrameWithCut;
}

}  // namespace
