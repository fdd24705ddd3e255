// The clock and what happens at given moments: device events and the host's.
// The next of each kind is kept at hand (machine.h), so a clock step with
// nothing due is a few comparisons.
#include <algorithm>

#include "pc/emu/machine.h"

namespace emu {

void Machine::schedule(Time at, std::function<void()> action) {
    scheduled_.emplace(When{std::max(at, now_), scheduleOrder_++}, std::move(action));
}

void Machine::runEventsDue(Time t) {
    for (;;) {
        const Time pitAt = pit_.nextIrq();
        const Time keyAt = keyboard_.nextEvent();
        const Time scheduledAt = scheduled_.empty() ? kNever : scheduled_.begin()->first.at;
        const Time next = std::min({pitAt, keyAt, nextRetrace_, scheduledAt});
        if (next > t) break;
        now_ = std::max(now_, next);
        if (next == scheduledAt) {
            auto action = std::move(scheduled_.begin()->second);
            scheduled_.erase(scheduled_.begin());
            action();
        } else if (next == pitAt) {
            if (pic_.requested() & 1) ++lostTimerInterrupts_;
            pic_.raise(0);
            pit_.irqHappened();
        } else if (next == keyAt) {
            if (keyboard_.update(next)) pic_.raise(1);
        } else {
            ++retraces_;
            nextRetrace_ = Vga::retraceStart(retraces_);
            if (onRetrace) onRetrace(retraces_);
        }
    }
    now_ = std::max(now_, t);
}

}  // namespace emu
