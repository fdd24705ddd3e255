// Port dispatch: each IN and OUT goes to the device that decodes it (the
// map is in ports.h), is counted, and takes one bus cycle.
#include "pc/emu/ports.h"

#include <algorithm>

#include "pc/emu/machine.h"

namespace emu {

void Machine::countPort(uint16_t port, bool write) {
    auto& c = portCounts_[port];
    (write ? c.writes : c.reads)++;
    if (timerDepth_ > 0) ++timerAccesses_;
}

uint8_t Machine::in(uint16_t port) {
    platformCall();
    serviceInterrupts();
    if (port == kInputStatusPort && calls_ == lastStatusCall_ + 1 &&
        vga_.status(now_) == lastStatus_) {
        // The program is polling the status register and nothing else happens
        // until the next event: skip the clock there instead of spinning.
        const Time next =
            std::min({Vga::nextStatusChange(now_), nextEventTime(), options_.timeLimit});
        if (next > now_) {
            runEventsTo(next);
            if (onTimePassed) onTimePassed(now_);
            checkHalt();
            serviceInterrupts();
        }
    }
    uint8_t value = kFloatingBus;
    switch (port) {
        case kPicCommandPort:
        case kPicMaskPort:
            value = pic_.read(port);
            break;
        case kPitCounter0Port:
        case kPitCounter1Port:
        case kPitCounter2Port:
        case kPitControlPort:
            value = pit_.read(port, now_);
            break;
        case kKeyboardDataPort:
        case kKeyboardStatusPort:
            value = keyboard_.read(port, now_);
            break;
        case kAdlibIndexPort:
        case kAdlibDataPort:
            value = adlib_.read(port, now_);
            break;
        case kDacReadIndexPort:
        case kDacWriteIndexPort:
        case kDacDataPort:
        case kInputStatusPort:
            value = vga_.read(port, now_);
            break;
        default:
            break;
    }
    countPort(port, false);
    advance(kPortAccessTime);
    if (port == kInputStatusPort) {
        lastStatusCall_ = calls_;
        lastStatus_ = value;
    }
    return value;
}

void Machine::out(uint16_t port, uint8_t value) {
    platformCall();
    serviceInterrupts();
    switch (port) {
        case kPicCommandPort:
        case kPicMaskPort:
            pic_.write(port, value);
            break;
        case kPitCounter0Port:
        case kPitCounter1Port:
        case kPitCounter2Port:
        case kPitControlPort:
            pit_.write(port, value, now_);
            break;
        case kAdlibIndexPort:
        case kAdlibDataPort:
            adlib_.write(port, value, now_);
            break;
        case kDacReadIndexPort:
        case kDacWriteIndexPort:
        case kDacDataPort:
            vga_.write(port, value);
            break;
        default:
            break;
    }
    countPort(port, true);
    advance(kPortAccessTime);
}

}  // namespace emu
