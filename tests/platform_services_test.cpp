#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/picture_fit.h"
#include "platform/random.h"
#include "platform/retrace_clock.h"

namespace {

TEST(Random, FollowsTheStandardLinearCongruentialSequence) {
    vornitch::srand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int value : expected) EXPECT_EQ(value, vornitch::rand());
    vornitch::srand(1);
    EXPECT_EQ(16838, vornitch::rand()) << "the same seed repeats the sequence";
}

TEST(Random, StaysWithinZeroTo32767) {
    vornitch::srand(0xDEADBEEF);
    int low = vornitch::kRandMax, high = 0;
    for (int i = 0; i < 1000000; ++i) {
        const int v = vornitch::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, vornitch::kRandMax);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_EQ(0, low);
    EXPECT_EQ(vornitch::kRandMax, high);
}

TEST(RetraceClock, ConvertsBetweenUnitsAndRealTime) {
    EXPECT_EQ(kUnitsPerRetrace, nextRetrace(0));
    EXPECT_EQ(kUnitsPerRetrace, nextRetrace(kUnitsPerRetrace - 1));
    EXPECT_EQ(2 * kUnitsPerRetrace, nextRetrace(kUnitsPerRetrace));
    EXPECT_EQ(14268184u, nsFromUnits(kUnitsPerRetrace)) << "one period is 14268.18 us";
    EXPECT_EQ(kUnitsPerMs, unitsFromNs(1000000));
    const std::uint64_t day = 86400ull * 1000000000ull;
    EXPECT_EQ(day, nsFromUnits(unitsFromNs(day)));
}

struct FitCase {
    int w, h;
    PictureRect expected;
};

TEST(PictureFit, KeepsFourToThreeAndCentres) {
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

TEST(Console, PrintsTextAsItStands) {
    testing::internal::CaptureStdout();
    consolePrint("100%d done\n");
    consoleFlush();
    EXPECT_EQ("100%d done\n", testing::internal::GetCapturedStdout());
}

}  // namespace
