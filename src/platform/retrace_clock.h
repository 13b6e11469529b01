// retrace_clock.h - the emulated display's timeline, in whole numbers.
//
// Time is counted in units of 1/70086 ms, so one refresh of the 70.086 Hz
// display is exactly 1,000,000 units and one millisecond exactly 70086:
// no rounding accumulates, however long it runs.
#pragma once

#include <cstdint>

constexpr std::uint64_t kUnitsPerRetrace = 1000000;
constexpr std::uint64_t kUnitsPerMs = 70086;

// The start of the first retrace strictly after `now`.
constexpr std::uint64_t nextRetrace(std::uint64_t now) {
    return (now / kUnitsPerRetrace + 1) * kUnitsPerRetrace;
}

constexpr std::uint64_t unitsFromMs(std::uint64_t ms) {
    return ms * kUnitsPerMs;
}

// Nanoseconds to units and back, without overflow for centuries.
constexpr std::uint64_t unitsFromNs(std::uint64_t ns) {
    return ns / 1000000 * kUnitsPerMs + ns % 1000000 * kUnitsPerMs / 1000000;
}
constexpr std::uint64_t nsFromUnits(std::uint64_t units) {
    return units / kUnitsPerMs * 1000000 + units % kUnitsPerMs * 1000000 / kUnitsPerMs;
}

constexpr double msFromUnits(std::uint64_t units) {
    return static_cast<double>(units) / static_cast<double>(kUnitsPerMs);
}
