/*
 * Scales the three 5:6:5 channels in place; with `keep` at most 128 none outgrows its field, so
 * repacking needs no clamp.
 */
#include "graphics/fade.h"

void fadeFrame(Pixel565* pixels, std::size_t count, std::int32_t keep) {
    const auto faded = [keep](unsigned channel) {
        return (channel * static_cast<unsigned>(keep) + 64u) >> 7;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned p = pixels[i];
        pixels[i] = static_cast<Pixel565>(faded(p >> 11) << 11 | faded((p >> 5) & 63u) << 5 |
                                          faded(p & 31u));
    }
}
