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

// Rhythm-mode slots.
constexpr int kBassDrumModulatorSlot = 12;
constexpr int kHiHatSlot = 13;
constexpr int kTomTomSlot = 14;
constexpr int kBassDrumCarrierSlot = 15;
constexpr int kSnareDrumSlot = 16;
constexpr int kTopCymbalSlot = 17;

}  // namespace opl2
