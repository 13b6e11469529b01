// PNG frames written on worker threads: in the order they came, each file
// whole, and nothing after the first one that fails.
#include "media/png_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/frame_geometry.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

// Both tests queue frames through one handle, finish it, and then judge the run by the files left
// under a temporary folder. Finishing comes before any file is looked at, since the writing
// happens on other threads. The first test reads every picture back; the second sends one frame to
// a folder that does not exist and checks where the output stops.
class PngFramesTest : public TempFolderTest {};

std::vector<std::uint16_t> frameOf(std::uint16_t colour) {
    return std::vector<std::uint16_t>(kFramePixels, colour);
}

TEST_F(PngFramesTest, EveryFrameIsWrittenWholeWithItsOwnPicture) {
    std::filesystem::create_directory(path("out"));
    {
        PngFramesHandle frames = startPngFrames(4, FrameShape{640, 480, DisplayScaling::Sharp});
        // The shift puts i in the green bits of a 565 pixel: 39 is below 64, so all 40 frames
        // differ in green alone. The pixel vector is a temporary that dies with this statement, so
        // its pointer is no good afterwards.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(queuePngFrame(*frames, path("out/" + std::to_string(i) + ".png"),
                                      frameOf(static_cast<std::uint16_t>(i << 5)).data()));
        ASSERT_TRUE(finishPngFrames(*frames)) << pngFramesError(*frames);
    }
    for (int i = 0; i < 40; ++i) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(readPng(path("out/" + std::to_string(i) + ".png"), image, error, 1u << 20))
            << error;
        EXPECT_EQ(640, image.width);
        EXPECT_EQ(480, image.height);
        EXPECT_EQ(rgbFrom565(frameOf(static_cast<std::uint16_t>(i << 5)).data(), 1, 1).rgb[1],
                  image.rgb[1])
            << "frame " << i << " holds its own picture";
    }
}

// A picture that came before is given that frame's file: every file must
// still hold its own frame's pixels, also where two pictures differ only
// in a few pixels (which a look-up by part of the frame would not see),
// and after more distinct pictures than are kept have passed.
TEST_F(PngFramesTest, AFrameThatCameBeforeIsWrittenAgainWithItsOwnPixels) {
    const std::vector<std::uint16_t> first = frameOf(0x1234);
    std::vector<std::vector<std::uint16_t>> nearly;
    for (std::size_t at :
         {std::size_t{1}, std::size_t{5}, kFramePixels / 2 + 9, kFramePixels - 1}) {
        nearly.push_back(first);
        nearly.back()[at] = 0x4321;
    }
    std::vector<std::vector<std::uint16_t>> stream = {first,     nearly[0], first, nearly[1],
                                                      nearly[0], nearly[2], first};
    for (int i = 0; i < 140; ++i) stream.push_back(frameOf(static_cast<std::uint16_t>(i * 97)));
    stream.push_back(first);
    stream.push_back(frameOf(0));

    std::filesystem::create_directory(path("out"));
    {
        PngFramesHandle frames = startPngFrames(3, FrameShape{});
        for (std::size_t i = 0; i < stream.size(); ++i)
            ASSERT_TRUE(queuePngFrame(*frames, path("out/" + std::to_string(i) + ".png"),
                                      stream[i].data()));
        ASSERT_TRUE(finishPngFrames(*frames)) << pngFramesError(*frames);
    }
    for (std::size_t i = 0; i < stream.size(); ++i) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(readPng(path("out/" + std::to_string(i) + ".png"), image, error, 1u << 20))
            << error;
        EXPECT_TRUE(rgbFrom565(stream[i].data(), kFrameWidth, kFrameHeight).rgb == image.rgb)
            << "frame " << i;
    }
}

TEST_F(PngFramesTest, AfterAFailedWriteNothingLaterIsWrittenAndEverythingEarlierIs) {
    std::filesystem::create_directory(path("out"));
    PngFramesHandle frames = startPngFrames(8, FrameShape{});
    const std::vector<std::uint16_t> picture = frameOf(0x1234);
    bool refused = false;
    // A worker meets the failure, so the refusal may come some frames after 10; the loop leaves
    // room for that and does not demand it.
    for (int i = 0; i < 200 && !refused; ++i) {
        // Frame 10 goes into a folder that is not there.
        const std::string name = (i == 10 ? "missing/" : "out/") + std::to_string(i) + ".png";
        refused = !queuePngFrame(*frames, path(name), picture.data());
    }
    EXPECT_FALSE(finishPngFrames(*frames));
    EXPECT_EQ("cannot create " + path("missing/10.png") + ": No such file or directory",
              pngFramesError(*frames));
    EXPECT_TRUE(pngFramesFailed(*frames));
    // Names never queued are checked too, and out/10.png is absent because frame 10 went to the
    // other folder.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(i < 10, std::filesystem::exists(path("out/" + std::to_string(i) + ".png"))) << i;
    for (const auto& entry : std::filesystem::directory_iterator(path("out")))
        EXPECT_EQ(".png", entry.path().extension()) << "no partial file is left";
}

}  // namespace
