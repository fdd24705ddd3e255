// The chip's fixed order of its 18 operator slots (the register map is in
// registers.cpp).
//
// Operator registers are addressed group base + slot offset; the offsets run
// 00h-05h, 08h-0Dh, 10h-15h (the other offsets have no slot):
//
//   offset   00 01 02 03 04 05 08 09 0A 0B 0C 0D 10 11 12 13 14 15
//   slot      0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17
//   channel   0  1  2  0  1  2  3  4  5  3  4  5  6  7  8  6  7  8
//   role      M  M  M  C  C  C  M  M  M  C  C  C  M  M  M  C  C  C
//
// In rhythm mode slot 12/15 is the bass drum, 13 the hi-hat, 16 the snare
// drum, 14 the tom-tom and 17 the top cymbal.
#pragma once

#include <stdint.h>

#include "common/bits.h"

namespace opl2 {

constexpr int kChannels = 9;
constexpr int kOperators = 18;

// The slot behind an operator register's offset (low 5 bits), or -1.
constexpr int kSlotAtOffset[32] = {0,  1,  2,  3,  4,  5,  -1, -1, 6,  7,  8,  9,  10, 11, -1, -1,
                                   12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The modulator slot of a channel; its carrier is three slots on.
constexpr int modulatorSlot(int channel) {
    return channel % 3 + channel / 3 * 6;
}
constexpr int carrierSlot(int channel) {
    return modulatorSlot(channel) + 3;
}

// Rows A0h, B0h and C0h: the die decodes a register's low nibble into a
// select of its sweep, a group (bits 3-4) and a place in it (bits 0-2, 0..5),
// which reaches channel (group x 6 + place) mod 9: so each channel comes round
// twice a sweep. Nibbles 0-8 select channels 0-8 at their first turn; 9, Ah
// and Bh select channels 0-2 at their second (group 1, places 3-5); Eh and Fh
// wrap round to the selects of nibbles 0 and 1, the same registers; Ch and Dh
// select places 6 and 7, no channel.
constexpr unsigned rowSelect(uint8_t reg) {
    const unsigned n = bits(reg, 0, 4);
    if (n < 6) return n;
    if (n < kChannels) return n + 2;
    return (n & 1) | ((((n >> 1) + 1) & 7) << 1);
}
constexpr unsigned kSecondTurnSelect = 11;  // channel 0's second turn

// The channel a row register reaches, or -1.
constexpr int channelOfRow(uint8_t reg) {
    const unsigned select = rowSelect(reg);
    if ((select & 7) >= 6) return -1;
    return int(((select >> 3) * 6 + (select & 7)) % kChannels);
}

// Rhythm-mode slots.
constexpr int kBassDrumModulatorSlot = 12;
constexpr int kHiHatSlot = 13;
constexpr int kTomTomSlot = 14;
constexpr int kBassDrumCarrierSlot = 15;
constexpr int kSnareDrumSlot = 16;
constexpr int kTopCymbalSlot = 17;

}  // namespace opl2
