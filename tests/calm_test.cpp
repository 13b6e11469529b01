// The calm variant on the default data, through the capture tool: the run
// keeps the exact run's course (every frame at its time, in its phase, at its
// song position, the same soundtrack and closing), and its frames stay within
// the flash figure the exact run goes far beyond.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "measure/capture_frames.h"
#include "measure/field_flashes.h"
#include "test_support.h"

namespace {

const std::string kCapture = VORNITCH_CAPTURE_TOOL;
const std::string kData = VORNITCH_DATA_DIR;

struct LoggedLine {
    std::string course;  // frame, ms, phase and position
    std::string phase;
    std::string crc;
};

std::vector<LoggedLine> readLines(const std::string& path) {
    std::vector<LoggedLine> lines;
    std::istringstream in(slurp(path));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::size_t lastTab = line.rfind('\t');
        std::istringstream fields(line);
        LoggedLine l;
        std::string frame, ms;
        fields >> frame >> ms >> l.phase;
        l.course = line.substr(0, lastTab);
        l.crc = line.substr(lastTab + 1);
        lines.push_back(l);
    }
    return lines;
}

class CalmCapture : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData);
    }
};

TEST_F(CalmCapture, KeepsTheExactRunsCourseAndStaysUnderTheFlashFigure) {
    const ToolResult exact =
        runTool(kCapture + " --seed 7 --log exact.tsv --out exact --every 100000");
    ASSERT_EQ(0, exact.status) << exact.err;
    const ToolResult calm = runTool(kCapture + " --seed 7 --calm --log calm.tsv --out calm");
    ASSERT_EQ(0, calm.status) << calm.err;

    const std::vector<LoggedLine> e = readLines("exact.tsv"), c = readLines("calm.tsv");
    ASSERT_EQ(e.size(), c.size());
    ASSERT_GT(e.size(), 3000u);
    int mainFramesAlike = 0, mainFrames = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        ASSERT_EQ(e[i].course, c[i].course) << "frame " << i;
        if (e[i].phase == "still" || e[i].phase == "fade") {
            EXPECT_EQ(e[i].crc, c[i].crc) << "the closing is the exact run's, frame " << i;
        }
        if (e[i].phase == "main") {
            ++mainFrames;
            mainFramesAlike += e[i].crc == c[i].crc;
        }
    }
    EXPECT_LT(mainFramesAlike, mainFrames / 10) << "the main scene is calm";
    EXPECT_EQ(slurp("exact/audio.wav"), slurp("calm/audio.wav"));

    std::vector<LoggedFrame> frames;
    std::string error;
    ASSERT_TRUE(readCaptureLog("calm.tsv", frames, error)) << error;
    FieldFlashes flashes = makeFieldFlashes();
    RgbImage image;
    for (const LoggedFrame& f : shownFrames(frames, "")) {
        ASSERT_TRUE(readCapturedFrame("calm", f.index, image, error)) << error;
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
