// random.h - the system's own pseudo-random numbers, the same on every
// platform for one seed (the C library's rand differs between systems). The
// sequence's state is a record of the run's, not of the process: two runs
// in one process, or two records side by side, never disturb each other.
//
// Usage:
//     vornitch::RandomState random;             // seeded with 1
//     vornitch::srand(random, seed);
//     int w = vornitch::rand(random) % 128;
#pragma once

#include <cstdint>

namespace vornitch {

constexpr int kRandMax = 32767;

// Where one sequence is; a new record is where a seed of 1 starts it.
struct RandomState {
    std::uint32_t next = 1;
};

// Starts `state`'s sequence from `seed`.
void srand(RandomState& state, unsigned seed);

// The next number of `state`'s sequence, 0..32767: the linear congruential
// generator next = next * 1103515245 + 12345 (modulo 2^32), result
// (next / 65536) % 32768.
int rand(RandomState& state);

}  // namespace vornitch
