// Rhythm mode's sound sources: the noise generator and the phase combinations
// that turn the hi-hat, snare drum and top cymbal slots into percussion. The
// bass drum is channel 6 played as usual, the tom-tom slot 14 a plain
// unmodulated wave; the other three take a wave phase built from bits of the
// hi-hat's and the top cymbal's phase counters and the noise bit.
#pragma once

#include <stdint.h>

#include "pc/emu/opl2/registers.h"

namespace opl2 {

// The noise generator: a 23-bit shift register fed back with bit 22 xor bit 8,
// stepping 18 times a sample (once a slot). Of the bits a sample sees, the
// snare drum takes the one of 15 steps earlier, the hi-hat (heard a sample
// ahead, three slots before the snare in the die's pass) the one of 18.
// The chip's reset does not clear it: it runs on from power-on, so its state
// when the reset ends depends on how long the chip was clocked before (see
// Chip::clockBeforeReset). kSeed is its state at sample 0 after a reset
// that ends at power-on: the register holding 1 ten steps before. (Worked
// out from the hi-hat's and snare's output on the die, which it matches in
// every sample; a die that ran 64 samples before its reset ended showed the
// same sequence 1152 steps on, all its other counters as after power-on.)
// Only the drums hear it, so outside rhythm mode its steps are counted and
// taken when it is next heard.
struct Noise {
    static constexpr uint32_t kSeed = 0x000402;
    static constexpr uint32_t kPeriod = (1u << 23) - 1;  // in samples as in steps
    static constexpr int kSnareDrumLag = 15;
    uint32_t state = kSeed;
    uint32_t skipped = 0;

    static constexpr int kHiHatLag = 18;
    unsigned hiHatBit() const { return bits(state, kHiHatLag, 1); }
    unsigned snareDrumBit() const { return bits(state, kSnareDrumLag, 1); }
    // One sample: 18 steps, nine at a time (the nine new bits depend only on
    // bits already there).
    void step() {
        for (int half = 0; half < 2; ++half) {
            state = ((state << 9) | (((state >> 14) ^ state) & 0x1FF)) & kPeriod;
        }
    }
    void skip(uint32_t samples) { skipped = uint32_t((uint64_t(skipped) + samples) % kPeriod); }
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
