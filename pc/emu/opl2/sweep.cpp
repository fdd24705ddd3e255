#include "pc/emu/opl2/sweep.h"

#include "common/bits.h"
#include "pc/emu/opl2/registers.h"

namespace opl2 {
namespace {

constexpr int kClocksPerPlace = 4;
constexpr int kTakenBefore = 6;  // clocks before its turn that a place closes

// Sweep position `position`, whose writes are taken `samples` after their
// period's sample when they come before its place: a place before the
// period's start (positions 0 and 1) moves to the end of the period before.
constexpr SweepPlace placeAt(int position, int samples) {
    const int clock = kClocksPerPlace * position - kTakenBefore;
    return clock < 0 ? SweepPlace{uint8_t(clock + kClocksPerSample), uint8_t(samples + 1)}
                     : SweepPlace{uint8_t(clock), uint8_t(samples)};
}

// Rows A0h-B8h and C0h-C8h of channels 6-8, as measured: channel 6 at 18
// clocks, 7 and 8 at 26; A0h-B8h a sample later than C0h-C8h.
constexpr uint8_t kLateChannelClock[3] = {18, 26, 26};

// Rows A0h, B0h, C0h by their select (rowSelect): channels 0-5 at their
// place, 6-8 as measured, and the second turns of channels 0-2 at their
// select, a sample later.
SweepPlace rowPlace(uint8_t reg) {
    const unsigned select = rowSelect(reg);
    const bool frequency = (reg & 0xF0) != 0xC0;
    if (select < 6) return placeAt(int(select), 0);
    if (select < kSecondTurnSelect) {
        return {kLateChannelClock[select - 8], uint8_t(frequency ? 1 : 0)};
    }
    return placeAt(int(select), 1);
}

}  // namespace

// The registers without a slot (01h-08h, BDh): at the start of the sweep, as
// slot 0 (the song's writes fit it; those after clock 66 were not measured).
constexpr SweepPlace kGlobalPlace = placeAt(0, 0);

SweepPlace sweepPlaceOf(uint8_t reg) {
    switch (reg & 0xE0) {
        case 0x00:
            return kGlobalPlace;
        case 0xA0:
        case 0xC0:
            return reg == 0xBD ? kGlobalPlace : rowPlace(reg);
        default: {
            const int slot = kSlotAtOffset[bits(reg, 0, 5)];
            if (slot < 0) return kGlobalPlace;
            return placeAt(slot, slot >= 12 ? 1 : 0);
        }
    }
}

}  // namespace opl2
