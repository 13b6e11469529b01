// The calm variant on the default data, through the capture tool: the run
// keeps the exact run's course (every frame at its time, in its phase, at its
// song position, the same soundtrack and closing), and its frames stay within
// the flash figure the exact run goes far beyond.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "measure/capture_frames.h"
#include "measure/field_flashes.h"
#include "test_support.h"

namespace {

const std::string kCapture = buildPaths::captureTool;
const std::string kData = buildPaths::dataDir;

// Each line of a capture log cut at its last tab: the frame's course (its
// number, time, phase and song position) and the CRC of what it showed.
std::vector<std::array<std::string, 2>> courseAndPicture(const std::string& path) {
    std::vector<std::array<std::string, 2>> lines;
    std::istringstream in(slurp(path));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::size_t lastTab = line.rfind('\t');
        lines.push_back({line.substr(0, lastTab), line.substr(lastTab + 1)});
    }
    return lines;
}

class CalmCapture : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
};

TEST_F(CalmCapture, KeepsTheExactRunsCourseAndStaysUnderTheFlashFigure) {
    const ToolResult exact =
        runTool(kCapture + " --seed 7 --log exact.tsv --out exact --every 100000", folder);
    ASSERT_EQ(0, exact.status) << exact.err;
    const ToolResult calm =
        runTool(kCapture + " --seed 7 --calm --log calm.tsv --out calm", folder);
    ASSERT_EQ(0, calm.status) << calm.err;

    std::vector<LoggedFrame> frames;
    std::string error;
    ASSERT_TRUE(readCaptureLog(path("calm.tsv"), frames, error)) << error;
    const auto e = courseAndPicture(path("exact.tsv")), c = courseAndPicture(path("calm.tsv"));
    ASSERT_EQ(e.size(), c.size());
    ASSERT_EQ(e.size(), frames.size());
    ASSERT_GT(e.size(), 3000u);
    int mainFramesAlike = 0, mainFrames = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        ASSERT_EQ(e[i][0], c[i][0]) << "frame " << i;
        const std::string& phase = frames[i].phase;
        if (phase == "still" || phase == "fade") {
            EXPECT_EQ(e[i][1], c[i][1]) << "the closing is the exact run's, frame " << i;
        }
        if (phase == "main") {
            ++mainFrames;
            mainFramesAlike += e[i][1] == c[i][1];
        }
    }
    EXPECT_LT(mainFramesAlike, mainFrames / 10) << "the main scene is calm";
    EXPECT_EQ(slurp(path("exact/audio.wav")), slurp(path("calm/audio.wav")));

    FieldFlashes flashes = makeFieldFlashes();
    RgbImage image;
    for (const LoggedFrame& f : shownFrames(frames, "")) {
        ASSERT_TRUE(readCapturedFrame(path("calm"), f.index, image, error)) << error;
        addShownFrame(flashes, image, f.ms, f.index);
    }
    const FieldFlashFigure general = worstGeneralField(flashes);
    const FieldFlashFigure red = worstRedField(flashes);
    EXPECT_LE(general.flashes, kMostFlashesPerSecond)
        << "field at " << general.fieldX << "," << general.fieldY << ", frames "
        << general.firstFrame << " to " << general.lastFrame;
    EXPECT_LE(red.flashes, kMostFlashesPerSecond)
        << "field at " << red.fieldX << "," << red.fieldY << ", frames " << red.firstFrame << " to "
        << red.lastFrame;
}

}  // namespace
