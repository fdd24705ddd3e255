// The emulated PC's one clock. Time is counted in periods of the 14.31818 MHz
// crystal from which a PC derives its timer (divided by 12) and its sound card's
// OPL2 (divided by 4, and 72 clocks per sample); the VGA's 25.175 MHz dot clock
// is converted exactly where it is used.
#pragma once

#include <stdint.h>

namespace emu {

using Time = uint64_t;

constexpr uint64_t kCrystalHz = 14318180;
constexpr Time kPitInputPeriod = 12;    // PIT input: 1193181.67 Hz
constexpr Time kOplSamplePeriod = 288;  // 4 * 72 crystal periods: 49715.9 Hz
constexpr Time kNever = UINT64_MAX;

// The chip's sample rate, 49715.9 Hz, and the whole number of hertz that
// sound files and devices are told (49716): one sample every 288 periods.
constexpr double kOplSampleRateHz = static_cast<double>(kCrystalHz) / kOplSamplePeriod;
constexpr uint32_t kOplNominalRateHz = 49716;
static_assert(kOplNominalRateHz - 0.5 <= kOplSampleRateHz &&
                  kOplSampleRateHz < kOplNominalRateHz + 0.5,
              "the nominal rate is the chip's rounded");

// One ISA bus I/O cycle as a 386 makes it, about 1 us: long enough that the
// player's 22 status reads after a data write cover the chip's 23 us.
constexpr Time kPortAccessTime = 15;

constexpr Time fromMicroseconds(uint64_t us) {
    return us * kCrystalHz / 1000000;
}
constexpr Time fromMilliseconds(uint64_t ms) {
    return ms * kCrystalHz / 1000;
}
constexpr uint64_t toMicroseconds(Time t) {
    return t * 1000000 / kCrystalHz;
}
constexpr double toSeconds(Time t) {
    return static_cast<double>(t) / kCrystalHz;
}

}  // namespace emu
