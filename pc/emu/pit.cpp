#include "pc/emu/pit.h"

#include "pc/emu/ports.h"

namespace emu {

void Pit::irqHappened() {
    periodStart_ = nextIrq_;
    // A count written while the counter runs is taken up when the period ends,
    // as modes 2 and 3 do.
    if (pending_ != 0) {
        divisor_ = pending_;
        pending_ = 0;
    }
    nextIrq_ = periodStart_ + period();
}

void Pit::write(uint16_t port, uint8_t value, Time now) {
    if (port == kPitControlPort) {
        if ((value >> 6) != 0) return;  // channels 1 and 2 are not modelled
        if (((value >> 4) & 3) == 0) {
            latch_ = countAt(now);
            latched_ = true;
            readHigh_ = false;
        } else {
            writeHigh_ = false;
            readHigh_ = false;
        }
        return;
    }
    if (port != kPitCounter0Port) return;
    if (!writeHigh_) {
        lowByte_ = value;
        writeHigh_ = true;
        return;
    }
    writeHigh_ = false;
    programmed_ = static_cast<uint16_t>(lowByte_ | (value << 8));
    pending_ = programmed_ == 0 ? 65536u : programmed_;
}

uint16_t Pit::countAt(Time now) const {
    const Time elapsed = (now - periodStart_) / kPitInputPeriod;
    const uint32_t left = elapsed >= divisor_ ? 0 : divisor_ - static_cast<uint32_t>(elapsed);
    return static_cast<uint16_t>(left);
}

uint8_t Pit::read(uint16_t port, Time now) {
    if (port != kPitCounter0Port) return kFloatingBus;
    const uint16_t count = latched_ ? latch_ : countAt(now);
    const uint8_t v = readHigh_ ? count >> 8 : count & 0xFF;
    if (readHigh_) latched_ = false;
    readHigh_ = !readHigh_;
    return v;
}

}  // namespace emu
