// timing.h - a blocking pause.
#pragma once

#include <cstdint>

// Returns after `milliseconds` have passed (0 returns at once), or earlier
// when a quit is requested. The music goes on meanwhile.
void delayMs(std::uint32_t milliseconds);
