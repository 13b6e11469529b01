// pixel_assert.h - comparing pixel blocks and saying where they first differ.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Compares count pixels, stored row by row, and stops at the first that differs. The width only
// turns an index into a place: at width 320, index 650 is x 10, y 2. It must not be 0 when pixels
// differ, since it is the divisor.
inline ::testing::AssertionResult PixelsEqual(const std::uint16_t* expected,
                                              const std::uint16_t* actual, std::size_t count,
                                              std::int32_t width) {
    for (std::size_t i = 0; i < count; ++i) {
        if (expected[i] != actual[i]) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "first difference at x %lld, y %lld: expected %04X, got %04X",
                          static_cast<long long>(i % static_cast<std::size_t>(width)),
                          static_cast<long long>(i / static_cast<std::size_t>(width)), expected[i],
                          actual[i]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// The sizes are compared first because the pointer form reads the same count from both blocks and
// would run past the shorter one. Two empty blocks are equal.
inline ::testing::AssertionResult PixelsEqual(const std::vector<std::uint16_t>& expected,
                                              const std::vector<std::uint16_t>& actual,
                                              std::int32_t width) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << expected.size() << " vs " << actual.size();
    return PixelsEqual(expected.data(), actual.data(), expected.size(), width);
}
