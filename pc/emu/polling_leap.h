// When the machine may leap over a program's polling of the input status
// register (3DAh) instead of making each read, and what it may leap over.
//
// The rule. A status read is a repeat when it follows the last status read
// with no other platform call between: the program is in a loop that does
// nothing but read. A repeat may be leapt when
//   - the last two reads in a row showed the retrace bit as it is now: the
//     loop waits for that bit to change (a single read may have ended another
//     loop, as waitRetrace's first loop ends on the read that starts its
//     second);
//   - no interrupt handler is running: a handler's reads are made one by one,
//     so that it cannot outlast the interrupts that come after it;
//   - the program has not said that it watches the clock between its reads
//     (MachineOptions::pollsWaitForRetrace).
// The leap then passes the reads that would return the last status, and also
// those that differ from it only in the display-enable bit once the loop has
// gone on through both of that bit's edges (it plainly ignores the bit). It
// stops before the first read that would show something else, and before the
// next event of the machine (Machine::leapPolling), so every read the program
// would have made is counted and every value it would have seen first is seen.
#pragma once

#include <stdint.h>

#include "pc/emu/raster.h"

namespace emu {

class PollingLeap {
  public:
    explicit PollingLeap(bool loopsWaitForRetrace) : loopsWaitForRetrace_(loopsWaitForRetrace) {}

    // Before any port read, made as platform call number `call`: whether it is
    // a status read that repeats the last one.
    bool repeats(bool statusRead, uint64_t call) {
        const bool repeated = statusRead && call == lastStatusCall_ + 1;
        if (!repeated) displayToggles_ = 0;
        return repeated;
    }
    // For a repeat: whether the reads to come may be leapt.
    bool mayLeap(bool inHandler) const {
        return loopsWaitForRetrace_ && sameRetraceReads_ >= 2 && !inHandler;
    }
    // The status bits the polling loop has shown it ignores.
    uint8_t ignoredBits() const { return displayToggles_ >= 2 ? Raster::kDisplayDisabled : 0; }
    // The status the last read returned (or a leap ended on).
    uint8_t lastStatus() const { return lastStatus_; }
    // A leap passed reads up to one that shows `status`.
    void leaptTo(uint8_t status) { lastStatus_ = status; }

    // After a status read, made as call number `call`, that returned `value`.
    void statusRead(uint8_t value, bool repeated, uint64_t call) {
        if ((value ^ lastStatus_) & Raster::kDisplayDisabled) ++displayToggles_;
        const bool sameRetrace = !((value ^ lastStatus_) & Raster::kVerticalRetrace);
        sameRetraceReads_ = repeated && sameRetrace ? sameRetraceReads_ + 1 : 1;
        lastStatusCall_ = call;
        lastStatus_ = value;
    }

  private:
    bool loopsWaitForRetrace_;
    uint64_t lastStatusCall_ = 0;
    uint8_t lastStatus_ = 0;
    // In the current run of status reads: the changes of the display-enable
    // bit, and the reads in a row that showed the retrace bit as it is now.
    uint32_t displayToggles_ = 0;
    uint32_t sameRetraceReads_ = 0;
};

}  // namespace emu
