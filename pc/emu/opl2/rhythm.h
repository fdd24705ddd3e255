// Rhythm mode's sound sources: the noise generator and the phase combinations
// that turn the hi-hat, snare drum and top cymbal slots into percussion. The
// bass drum is channel 6 played as usual, the tom-tom slot 14 a plain
// unmodulated wave; the other three take a wave phase built from bits of the
// hi-hat's and the top cymbal's phase counters and the noise bit.
#pragma once

#include <stdint.h>

#include "pc/emu/opl2/registers.h"

namespace opl2 {

// A 23-bit maximal-length shift register, one step a sample. The chip's taps
// are not in our sources: x^23 + x^18 + 1 is our choice, and no test pins it
// beyond the noise being there (DrumNoise).
// Only the drums hear it, so outside rhythm mode its steps are counted and
// taken when it is next heard.
struct Noise {
    static constexpr uint32_t kSeed = 1;
    static constexpr uint32_t kPeriod = (1u << 23) - 1;
    uint32_t state = kSeed;
    uint32_t skipped = 0;

    unsigned bit() const { return state & 1; }
    void step() {
        const uint32_t feedback = bits(state, 22, 1) ^ bits(state, 17, 1);
        state = ((state << 1) | feedback) & kPeriod;
    }
    void skip(uint32_t steps) { skipped = (skipped + steps) % kPeriod; }
    void catchUp() {
        for (; skipped > 0; --skipped) step();
    }
};

// The shared "ring" bit of the hi-hat and the top cymbal, from wave phase bits
// 2, 3 and 7 of the hi-hat and 3 and 5 of the top cymbal.
constexpr unsigned ringBit(unsigned hiHatPhase, unsigned topCymbalPhase) {
    return (bits(hiHatPhase, 2, 1) ^ bits(hiHatPhase, 7, 1)) |
           (bits(hiHatPhase, 3, 1) ^ bits(topCymbalPhase, 5, 1)) |
           (bits(topCymbalPhase, 3, 1) ^ bits(topCymbalPhase, 5, 1));
}

// The hi-hat's wave phase: the ring bit picks the half, the noise one of two
// points in it.
constexpr unsigned hiHatWavePhase(unsigned ring, unsigned noise) {
    return (ring << 9) | ((ring ^ noise) ? 0xD0 : 0x34);
}

// The top cymbal's wave phase: the ring bit's half, at its loudest point.
constexpr unsigned topCymbalWavePhase(unsigned ring) {
    return (ring << 9) | 0x100;
}

// The snare drum's wave phase: the hi-hat's phase bit 8 picks the half, the
// noise flips the quarter.
constexpr unsigned snareDrumWavePhase(unsigned hiHatPhase, unsigned noise) {
    const unsigned half = bits(hiHatPhase, 8, 1);
    return (half << 9) | ((half ^ noise) << 8);
}

}  // namespace opl2
