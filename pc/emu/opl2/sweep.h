// When the die takes a register write from its bus. Once a sample the die
// sweeps its slots and channels in a fixed order, four master clocks each, and
// a register is taken when the sweep comes round to its own slot or channel:
// a write whose data strobe falls after that place in the sample period waits
// for the next sample's sweep. The places were measured on the die with the
// song's writes at their exact bus times; they lie about six clocks before the
// slot's own turn. Counted in write()'s convention (a write made before
// rendering sample n is taken in sample n, as the stream fixtures are), a
// write is taken in its period's sample or one or two after it.
#pragma once

#include <stdint.h>

namespace opl2 {

constexpr unsigned kClocksPerSample = 72;

// A register's place in the sweep: from master clock `clock` of the sample
// period on, a write is taken one sample later than `samples` after it.
struct SweepPlace {
    uint8_t clock;    // 0..71
    uint8_t samples;  // 0 or 1
};

SweepPlace sweepPlaceOf(uint8_t reg);

// The samples after its period's sample in which the die takes a write whose
// data strobe is `clock` master clocks into the period (0..71).
inline unsigned samplesUntilTaken(uint8_t reg, unsigned clock) {
    const SweepPlace place = sweepPlaceOf(reg);
    return place.samples + (clock >= place.clock ? 1 : 0);
}

}  // namespace opl2
