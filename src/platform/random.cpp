#include "platform/random.h"

namespace vornitch {

void srand(RandomState& state, unsigned seed) {
    state.next = static_cast<std::uint32_t>(seed);
}

int rand(RandomState& state) {
    state.next = state.next * 1103515245u + 12345u;
    return static_cast<int>((state.next / 65536u) % 32768u);
}

}  // namespace vornitch
