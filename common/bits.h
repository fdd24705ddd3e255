// Bit fields of registers and packed records, through one helper: the intro's
// player, our OPL2 and the song tools all decode fields this way. Freestanding
// (the intro's DOS build includes it too).
#pragma once

#include <stdint.h>

// The `count` bits of `value` from bit `first` up.
constexpr unsigned bits(unsigned value, unsigned first, unsigned count) {
    return (value >> first) & ((1u << count) - 1);
}
