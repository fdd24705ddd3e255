// The random generator of the standard library the intro relies on: a 32-bit
// linear congruential generator seeded from the time of day.
#include "pc/pc.h"

namespace {
PC_STATE uint32_t seed;

uint16_t next16() {
    seed = seed * 134775813u + 1u;
    return static_cast<uint16_t>(seed >> 16);
}
}  // namespace

namespace pc {

void randomize() {
    seed = biosTimeOfDay();
}

uint16_t random(uint16_t range) {
    if (range <= 1) return 0;
    // Draws past the largest multiple of range are thrown away, so that every
    // value is exactly equally likely.
    const uint32_t limit = 65536u - 65536u % range;
    uint16_t draw;
    do {
        draw = next16();
    } while (draw >= limit);
    return static_cast<uint16_t>(draw % range);
}

}  // namespace pc
