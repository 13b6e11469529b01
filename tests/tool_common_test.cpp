#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/crc32.h"
#include "common/png_io.h"

namespace {

std::uint32_t bytewiseCrc(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(Crc32, MatchesTheCheckValueAndTheBitwiseRuleAtEveryLength) {
    EXPECT_EQ(0xCBF43926u, crc32Of("123456789", 9));
    std::mt19937 rng(3);
    std::vector<std::uint8_t> bytes(100);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    for (std::size_t n = 0; n <= bytes.size(); ++n)
        ASSERT_EQ(bytewiseCrc(bytes, n), crc32Of(bytes.data(), n)) << n;
}

TEST(PngIo, WidensEachChannelToItsFullRange) {
    const std::uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x0841};
    const RgbImage rgb = rgbFrom565(pixels, 4, 1);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 8, 8};
    EXPECT_EQ(expected, rgb.rgb);
    const std::uint16_t stored[] = {0x7C00, 0x7FFF};
    EXPECT_EQ(stored[1], pixels555From(rgbFrom555(stored, 2, 1))[1]);
    EXPECT_EQ(stored[0], pixels555From(rgbFrom555(stored, 2, 1))[0]);
}

}  // namespace
