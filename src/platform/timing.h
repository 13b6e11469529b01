// timing.h - a blocking pause.
#pragma once

#include <cstdint>

// Returns after `milliseconds` have passed (0 returns at once), or earlier
// when a quit is requested. The music goes on meanwhile.
void delayMs(std::uint32_t milliseconds);

// Milliseconds since the platform's clock started (the program's start, or
// the headless clock's zero).
std::uint64_t elapsedMs();
