// The BIOS time of day a host powers the machine on with, which seeds the
// intro's random choices.
#pragma once

#include <stdint.h>

#include "pc/emu/bios_data.h"

namespace host {

// The time of day runs from 0 to one tick short of a day (1800AFh).
constexpr uint32_t kLastTimeOfDay = emu::bios::kTicksPerDay - 1;

// The host's clock as a PC's BIOS counts it (18.2 ticks a second since
// midnight, UTC), so that runs differ as they do on a PC.
uint32_t timeOfDayFromClock();

}  // namespace host
