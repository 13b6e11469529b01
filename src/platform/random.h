// random.h - the system's own pseudo-random numbers, the same on every
// platform for one seed (the C library's rand differs between systems).
//
// Usage:
//     vornitch::srand(static_cast<unsigned>(std::time(nullptr)));
//     int w = vornitch::rand() % 128;
#pragma once

namespace vornitch {

constexpr int kRandMax = 32767;

// Starts the sequence from `seed`. Before any call the seed is 1.
void srand(unsigned seed);

// The next number of the sequence, 0..32767: the linear congruential
// generator next = next * 1103515245 + 12345, result (next / 65536) % 32768.
int rand();

}  // namespace vornitch
