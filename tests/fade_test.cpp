// The fade of a whole frame: each channel on its own, rounded to nearest.
#include "graphics/fade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fades small runs of 5-6-5 pixels and checks each channel against a share of keep / 128, with
// halves rounded up. Pixels are packed from separate levels, which must already fit their 5, 6 and
// 5 bits, so that a carry from one channel into its neighbour would show.
Pixel565 rgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<Pixel565>(r << 11 | g << 5 | b);
}

TEST(FadeFrame, EachChannelKeepsItsShareRoundedToNearest) {
    // At 115, white has red 31 * 115 / 128 = 27.9, giving 28, and green 63 * 115 / 128 = 56.6,
    // giving 57.
    const struct {
        const char* what;
        std::int32_t keep;
        Pixel565 in, out;
    } cases[] = {
        {"white at 115/128", 115, rgb(31, 63, 31), rgb(28, 57, 28)},
        {"the lowest level stays from half up", 64, rgb(1, 1, 1), rgb(1, 1, 1)},
        {"and goes below half", 63, rgb(1, 1, 1), rgb(0, 0, 0)},
        {"channels apart, no carry", 115, rgb(31, 0, 1), rgb(28, 0, 1)},
        {"128 keeps every level", 128, rgb(17, 42, 3), rgb(17, 42, 3)},
        {"0 is black", 0, rgb(31, 63, 31), rgb(0, 0, 0)},
        {"half of odd levels rounds up", 64, rgb(3, 5, 7), rgb(2, 3, 4)},
    };
    for (const auto& c : cases) {
        // The fifth pixel lies beyond the count of 4 and must come through unchanged.
        std::vector<Pixel565> pixels(5, c.in);
        fadeFrame(pixels.data(), 4, c.keep);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.out, pixels[static_cast<std::size_t>(i)]) << c.what;
        EXPECT_EQ(c.in, pixels[4]) << c.what << ": past the count";
    }
}

}  // namespace
