/*
 * Reduces the system clock to ticks since midnight.
 */
#include "host/time_of_day.h"

#include <chrono>

namespace host {

uint32_t timeOfDayFromClock() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto secondsToday =
        std::chrono::duration_cast<std::chrono::seconds>(since).count() % 86400;
    // Multiplying first keeps the .2: 86399 seconds give 1572461, under kLastTimeOfDay.
    return static_cast<uint32_t>(secondsToday * 182 / 10);
}

}  // namespace host
