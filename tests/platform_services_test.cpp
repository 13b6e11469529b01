#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "env_var.h"
#include "platform/console.h"
#include "platform/display_scaling.h"
#include "platform/picture_fit.h"
#include "platform/printable_text.h"
#include "platform/random.h"
#include "platform/retrace_clock.h"

namespace {

// What a terminal could take for a control is escaped; letters, UTF-8's
// included, are kept.
TEST(PrintableText, EscapesEveryByteATerminalCouldTakeForAControl) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"rate=22050", "rate=22050"},
        {"\x1B]0;title\x07\x1B[2J", "\\x1B]0;title\\x07\\x1B[2J"},
        {std::string("a\0b\r\n\t\x7F", 7), "a\\x00b\\x0D\\x0A\\x09\\x7F"},
        {"Haut-parleurs \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",
         "Haut-parleurs \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B"
         "2J"},  // CSI, a C1 control, as UTF-8
        {"\x9B"
         "2J",
         "\\x9B"
         "2J"},                               // CSI as one byte
        {"\xC3", "\\xC3"},                    // a sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
}

// The sequence each seed gives is the system's own: the same on every
// platform and compiler, the state wrapping at 32 bits (a wider one, or a
// signed one, gives other numbers from the first seed that overflows).
TEST(Random, EachSeedGivesItsOwnSequence) {
    struct Case {
        unsigned seed;
        int first[8];
    };
    const Case cases[] = {
        {1, {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419}},
        {0xFFFFFFFFu, {15929, 4409, 9862, 26718, 8713, 28226, 9080, 32063}},
        {0xDEADBEEFu, {7169, 7993, 27334, 32065, 29715, 30565, 10612, 28712}},
    };
    for (const Case& c : cases) {
        vornitch::RandomState random;
        vornitch::srand(random, c.seed);
        for (int value : c.first) EXPECT_EQ(value, vornitch::rand(random)) << c.seed;
    }
    vornitch::RandomState fresh;
    EXPECT_EQ(16838, vornitch::rand(fresh)) << "a new record starts as seed 1";
}

// Each run keeps its own sequence: two records seeded alike give the same
// numbers however their draws interleave, and seeding one again starts it
// over without touching the other.
TEST(Random, TwoRecordsNeverDisturbEachOther) {
    vornitch::RandomState first, second;
    vornitch::srand(first, 7);
    vornitch::srand(second, 7);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) {
        a.push_back(vornitch::rand(first));
        if (i % 3 == 0) b.push_back(vornitch::rand(second));
    }
    while (b.size() < a.size()) b.push_back(vornitch::rand(second));
    EXPECT_EQ(a, b);
    vornitch::srand(first, 7);
    EXPECT_EQ(a[0], vornitch::rand(first)) << "seeded again, it starts over";
    EXPECT_NE(a[0], vornitch::rand(second)) << "the other goes on where it was";
}

TEST(RetraceClock, ConvertsBetweenUnitsAndRealTime) {
    EXPECT_EQ(kUnitsPerRetrace, nextRetrace(0));
    EXPECT_EQ(kUnitsPerRetrace, nextRetrace(kUnitsPerRetrace - 1));
    // The next retrace is always a later one: a time exactly on a retrace gives the one after it.
    EXPECT_EQ(2 * kUnitsPerRetrace, nextRetrace(kUnitsPerRetrace));
    EXPECT_EQ(14268184u, nsFromUnits(kUnitsPerRetrace)) << "one period is 14268.18 us";
    EXPECT_EQ(kUnitsPerMs, unitsFromNs(1000000));
    const std::uint64_t day = 86400ull * 1000000000ull;
    // A whole day goes to units and back without losing a nanosecond, so neither overflow nor
    // rounding shows at that length.
    EXPECT_EQ(day, nsFromUnits(unitsFromNs(day)));
}

struct FitCase {
    int w, h;
    PictureRect expected;
};

TEST(PictureFit, KeepsFourToThreeAndCentres) {
    // The side that runs out first sets the size: 1080 rows allow 1440 columns, which leaves (1920
    // - 1440) / 2 = 240 at the left. Fractions are dropped, so 200 rows give 266 columns.
    const FitCase cases[] = {
        {1280, 960, {0, 0, 1280, 960}},  {1920, 1080, {240, 0, 1440, 1080}},
        {800, 1000, {0, 200, 800, 600}}, {320, 200, {27, 0, 266, 200}},
        {641, 480, {0, 0, 640, 480}},
    };
    for (const FitCase& c : cases) {
        const PictureRect r = fitPicture43(c.w, c.h);
        EXPECT_EQ(c.expected.x, r.x) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.y, r.y) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.width, r.width) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.height, r.height) << c.w << "x" << c.h;
    }
}

TEST(PictureFit, SharpScalingGoesUpByTheLeastWholeMultiplesThatReachThePicture) {
    struct Case {
        int w, h, largestSide;
        WholeScale expected;
    };
    // Each direction is rounded up by itself: 1440 / 320 = 4.5 gives 5, and 1080 / 200 = 5.4 gives
    // 6. A largest side of 2048 holds 3840 x 2880 to 2048 / 320 = 6 and 2048 / 200 = 10.
    const Case cases[] = {
        {1280, 960, 16384, {4, 5}},   // 4 exactly across; 4.8 rows up to 5
        {1600, 1200, 16384, {5, 6}},  // fullscreen on 1600 x 1200
        {1440, 1080, 16384, {5, 6}},  // 1920 x 1080's picture
        {320, 240, 16384, {1, 2}},
        {200, 150, 16384, {1, 1}},    // smaller than the frame: no whole multiple
        {3840, 2880, 2048, {6, 10}},  // held within the renderer's largest texture
        {0, 0, 16384, {1, 1}},        // a window of no size
    };
    for (const Case& c : cases) {
        const WholeScale s = sharpPrescale(320, 200, PictureRect{0, 0, c.w, c.h}, c.largestSide);
        EXPECT_EQ(c.expected.x, s.x) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.y, s.y) << c.w << "x" << c.h;
    }
}

TEST(DisplayScaling, IsChosenByItsNameAndNothingElse) {
    for (DisplayScaling s :
         {DisplayScaling::Sharp, DisplayScaling::Nearest, DisplayScaling::Smooth}) {
        // Starts from a different value, so the check passes only if the parser really stores its
        // result.
        DisplayScaling parsed =
            s == DisplayScaling::Sharp ? DisplayScaling::Smooth : DisplayScaling::Sharp;
        EXPECT_TRUE(parseDisplayScaling(displayScalingName(s), parsed));
        EXPECT_EQ(s, parsed);
    }
    for (const char* bad : {"", "Sharp", "linear", "sharp ", static_cast<const char*>(nullptr)}) {
        DisplayScaling parsed = DisplayScaling::Nearest;
        EXPECT_FALSE(parseDisplayScaling(bad, parsed)) << (bad ? bad : "null");
        EXPECT_EQ(DisplayScaling::Nearest, parsed) << "left as it was";
    }
}

// Each case in a fresh process, whose environment it may change.
TEST(DisplayScaling, ByDefaultIsSmoothOnlyForVornitchSmoothOne) {
    // In this style the test program is started anew for each child, and what the child does to
    // its environment never reaches this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;  // nullptr: not set
        DisplayScaling expected;
    };
    const Case cases[] = {{nullptr, DisplayScaling::Sharp},
                          {"1", DisplayScaling::Smooth},
                          {"0", DisplayScaling::Sharp},
                          {"yes", DisplayScaling::Sharp}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (c.value == nullptr)
                    unsetEnvVar("VORNITCH_SMOOTH");
                else
                    setEnvVar("VORNITCH_SMOOTH", c.value);
                std::exit(defaultDisplayScaling() == c.expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << (c.value ? c.value : "unset");
    }
}

TEST(Console, PrintsTextAsItStands) {
    testing::internal::CaptureStdout();
    // The %d must come out unchanged, which shows that the text is not used as a printf format.
    consolePrint("100%d done\n");
    consoleFlush();
    EXPECT_EQ("100%d done\n", testing::internal::GetCapturedStdout());
}

}  // namespace
