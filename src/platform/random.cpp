#include "platform/random.h"

#include <cstdint>

namespace {
std::uint32_t state = 1;
}

namespace vornitch {

void srand(unsigned seed) {
    state = seed;
}

int rand() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

}  // namespace vornitch
