// Channel 0 of the 8253/8254 interval timer, as the BIOS leaves it: mode 3,
// low byte then high byte through port 40h, wired to IRQ 0.
//
//   port  dir  register
//   40h   RW   channel 0 count: low byte, then high byte (a flip-flop picks which)
//   43h   W    control word:  cc-aammm-   cc = channel, aa = access (00 = latch), mmm = mode
#pragma once

#include <stdint.h>

#include "pc/emu/clock.h"

namespace emu {

class Pit {
  public:
    // The divisor's power-on value: a count of 0 means 65536.
    static constexpr uint32_t kPowerOnDivisor = 65536;

    // The moment of the next IRQ 0 edge at or after `now`.
    Time nextIrq() const { return nextIrq_; }
    // Called by the machine when the edge at nextIrq() has happened.
    void irqHappened();

    void write(uint16_t port, uint8_t value, Time now);
    uint8_t read(uint16_t port, Time now);

    // The divisor in force (what the period is counted from).
    uint32_t divisor() const { return divisor_; }
    // The last value written as a whole divisor (0 = 65536), as a program set it.
    uint16_t programmedCount() const { return programmed_; }
    Time period() const { return Time(divisor_) * kPitInputPeriod; }

  private:
    uint16_t countAt(Time now) const;

    uint32_t divisor_ = kPowerOnDivisor;
    uint32_t pending_ = 0;  // a new divisor waiting for the end of the period; 0 = none
    uint16_t programmed_ = 0;
    Time periodStart_ = 0;
    Time nextIrq_ = Time(kPowerOnDivisor) * kPitInputPeriod;
    bool writeHigh_ = false;  // the flip-flop: the next byte written is the high one
    uint8_t lowByte_ = 0;
    bool readHigh_ = false;
    bool latched_ = false;
    uint16_t latch_ = 0;
};

}  // namespace emu
