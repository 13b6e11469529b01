// What the page's two programs take: the presentation's arguments (--data,
// --run QUERY, --nosound) into its run, the settings and run the page asks
// it to make of a link and its settings panel, and the page's capture's
// options (--video-to-page, --scale, --scaling), whose video has the shape
// vornitch-capture's has. What they refuse is in program_options_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_words.h"
#include "programs/capture/capture_session.h"
#include "programs/page/page_run.h"
#include "programs/shell/program_options.h"

namespace {

ProgramOptions taken(Program program, const std::vector<std::string>& words) {
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(OptionsParse::Run, parseWords(program, words, options, error)) << error;
    return options;
}

bool keyAtFrame(const DemoRun& run, std::uint64_t index) {
    MainSceneFrame frame;
    frame.index = index;
    return run.onMainSceneFrame && run.onMainSceneFrame(frame);
}

TEST(PageProgram, TheRunIsTheOneItsArgumentsDescribe) {
    const DemoRun run = pageDemoRun(
        taken(Program::Page,
              {"--data", "/dropped", "--run",
               "seed=7&intro-frames=815&key-at=100&calm=yes&rate=22050&capture", "--nosound"}));
    EXPECT_EQ("/dropped", run.dataFolder);
    EXPECT_EQ(run.seed, std::optional<std::uint32_t>(7));
    EXPECT_EQ(run.introFrames, std::optional<std::uint64_t>(815));
    EXPECT_FALSE(run.mainSceneFrames);
    EXPECT_TRUE(keyAtFrame(run, 100));
    EXPECT_FALSE(keyAtFrame(run, 99));
    EXPECT_TRUE(run.calm);
    EXPECT_EQ(22050, run.sound.mixRate);
    EXPECT_NE(0, run.sound.noSound) << "--nosound";
    EXPECT_FALSE(run.showSetupPage) << "the page has its own panel";

    // Without them: the run's defaults, the sound on, the seed the time's.
    const DemoRun plain = pageDemoRun(taken(Program::Page, {"--run", ""}));
    EXPECT_EQ(DemoRun{}.dataFolder, plain.dataFolder);
    EXPECT_FALSE(plain.seed);
    EXPECT_FALSE(plain.onMainSceneFrame);
    EXPECT_FALSE(plain.calm);
    EXPECT_EQ(0, plain.sound.noSound);
    EXPECT_EQ(defaultSoundSettings().mixRate, plain.sound.mixRate);
    EXPECT_FALSE(plain.showSetupPage);

    const DemoRun set = pageDemoRun(taken(Program::Page, {"--run", "main-frames=100&calm=no"}));
    EXPECT_EQ(set.mainSceneFrames, std::optional<std::uint64_t>(100));
    EXPECT_FALSE(set.onMainSceneFrame) << "a scene of a set length needs no key";
}

// The page opens with the link's settings in its panel, then starts the run
// of the link with the panel's settings: what the panel says is what plays.
TEST(PageProgram, TheLinksSettingsGoToThePanelAndThePanelsToTheRun) {
    std::vector<std::string> problems;
    EXPECT_EQ("rate=22050\ncalm=yes\n",
              pageLinkSettings("?seed=7&rate=22050&calm=yes&capture", problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ("", pageLinkSettings("?seed=7", problems));
    EXPECT_TRUE(problems.empty());
    // Each entry it cannot take is named with what it takes; the others are taken.
    EXPECT_EQ("rate=22050\n",
              pageLinkSettings("?seed=7&amplify=9999&rate=22050&calm=maybe", problems));
    ASSERT_EQ(2u, problems.size());
    EXPECT_EQ("in the address, amplify=9999: amplify takes 0 to 800 %; it is not used",
              problems[0]);
    EXPECT_EQ("in the address, calm=maybe: calm takes yes or no; it is not used", problems[1]);
    problems.clear();
    EXPECT_EQ("", pageLinkSettings("?seed=7&interpolation=cubic", problems));
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("interpolation takes ")) << problems[0];

    const struct {
        const char* link;
        const char* panel;
        const char* query;  // what the page hands --run
    } cases[] = {
        {"?seed=9&key-at=5&capture", "rate=22050\ncalm=yes\n",
         "seed=9&key-at=5&calm=yes&rate=22050"},
        // The panel's settings, not the link's, which the panel took when it opened.
        {"?seed=9&rate=11025&calm=yes", "device=quiet\ncalm=no\n", "seed=9&calm=no"},
        // No seed in the address: the page's own.
        {"?intro-frames=815", "", "seed=123&intro-frames=815&calm=no"},
        // An entry that cannot be read is left out, and the rest taken.
        {"?seed=9&key-at=x", "", "seed=9&calm=no"},
        // Entries that cannot stand together give nothing of the address, not even its seed.
        {"?seed=9&key-at=5&main-frames=100", "", "seed=123&calm=no"},
    };
    for (const auto& c : cases) {
        const std::string query = pageRunQuery(c.panel, c.link, 123);
        EXPECT_EQ(c.query, query) << c.link;
        EXPECT_EQ(query, runQuery(taken(Program::Page, {"--run", query}).run))
            << "--run reads it as written";
    }
}

TEST(PageCapture, TakesItsOwnOptionsAndItsVideoHasTheCapturesShape) {
    const struct {
        std::vector<std::string> words;
        bool videoToPage;
        int width, height;
        DisplayScaling scaling;
    } cases[] = {
        {{"--run", "seed=3&capture"}, false, 1280, 960, DisplayScaling::Sharp},
        {{"--video-to-page"}, true, 1280, 960, DisplayScaling::Sharp},
        {{"--video-to-page", "--scale", "2", "--scaling", "smooth"},
         true,
         640,
         480,
         DisplayScaling::Smooth},
        {{"--scale", "1", "--video-to-page", "--scaling", "nearest"},
         true,
         320,
         240,
         DisplayScaling::Nearest},
        {{"--video-to-page", "--scale", "9"}, true, 2880, 2160, DisplayScaling::Sharp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        const ProgramOptions page = taken(Program::PageCapture, c.words);
        EXPECT_EQ(c.videoToPage, page.videoToPage);
        const FrameShape shape = captureVideoShape(page);
        EXPECT_EQ(c.width, shape.width);
        EXPECT_EQ(c.height, shape.height);
        EXPECT_EQ(c.scaling, shape.scaling);
        // vornitch-capture --video with the same --scale and --scaling.
        std::vector<std::string> words{"--video", "v.mp4"};
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            if (c.words[i] == "--scale" || c.words[i] == "--scaling") {
                words.push_back(c.words[i]);
                words.push_back(c.words[i + 1]);
            }
        }
        const FrameShape tool = captureVideoShape(taken(Program::Capture, words));
        EXPECT_EQ(shape.width, tool.width);
        EXPECT_EQ(shape.height, tool.height);
        EXPECT_EQ(shape.scaling, tool.scaling);
    }
    EXPECT_EQ(taken(Program::PageCapture, {"--run", "seed=3&capture"}).run.seed,
              std::optional<std::uint32_t>(3));
}

}  // namespace
