// Port dispatch: each IN and OUT goes to the device that decodes it (the
// map is in ports.h), is counted, and takes one bus cycle.
#include "pc/emu/ports.h"

#include <algorithm>

#include "pc/emu/machine.h"

namespace emu {

PortCount* Machine::firstAccess(uint16_t port) {
    return portSlots_[port] = &portCounts_[port];
}

// A status read that repeats the last one, with no other call between: the
// program is polling. The clock moves to the next change of the status, or
// to the next event, and the reads the program would have made on the way
// are counted without being made one by one. Each of them would have come at
// a half-line's start and returned its status; those the leap's rule
// (polling_leap.h) allows are leapt over up to the last half-line before an
// event, which the step below then delivers as the reads one by one would have.
uint64_t Machine::leapPolling() {
    Raster& beam = vga_.raster();
    beam.moveTo(now_);
    if (beam.status() != polling_.lastStatus()) return 0;
    const Time horizon = std::min(nextEventTime(), options_.timeLimit);
    uint64_t leapt = 0;
    if (polling_.mayLeap(handlerDepth_ > 0)) {
        if (horizon > kPortAccessTime) {
            leapt = beam.leap(polling_.lastStatus(), polling_.ignoredBits(),
                              horizon - kPortAccessTime - 1);
        }
        if (leapt) {
            polling_.leaptTo(beam.status());
            now_ = beam.start() + kPortAccessTime;
        }
    }
    const Time next = std::min(beam.end(), horizon);
    if (next > now_) {
        runEventsTo(next);
        if (onTimePassed) onTimePassed(now_);
        checkHalt();
        serviceInterrupts();
    }
    return leapt;
}

uint8_t Machine::in(uint16_t port) {
    platformCall();
    serviceInterrupts();
    const bool repeated = polling_.repeats(port == kInputStatusPort, calls_);
    const uint64_t leapt = repeated ? leapPolling() : 0;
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
    countPort(port, false, 1 + leapt);
    advance(kPortAccessTime);
    if (port == kInputStatusPort) polling_.statusRead(value, repeated, calls_);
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
