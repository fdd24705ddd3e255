// The clock and what happens at given moments: device events and the host's.
#include <algorithm>

#include "pc/emu/machine.h"

namespace emu {

void Machine::schedule(Time at, std::function<void()> action) {
    scheduled_.push_back(Scheduled{std::max(at, now_), scheduleOrder_++, std::move(action)});
}

Time Machine::nextEventTime() const {
    Time next = std::min({pit_.nextIrq(), keyboard_.nextEvent(), Vga::retraceStart(retraces_)});
    for (const auto& s : scheduled_) next = std::min(next, s.at);
    return next;
}

void Machine::runEventsTo(Time t) {
    for (;;) {
        const Time pitAt = pit_.nextIrq();
        const Time keyAt = keyboard_.nextEvent();
        const Time retraceAt = Vga::retraceStart(retraces_);
        auto firstScheduled = scheduled_.end();
        for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
            if (firstScheduled == scheduled_.end() || it->at < firstScheduled->at ||
                (it->at == firstScheduled->at && it->order < firstScheduled->order)) {
                firstScheduled = it;
            }
        }
        const Time scheduledAt = firstScheduled == scheduled_.end() ? kNever : firstScheduled->at;
        const Time next = std::min({pitAt, keyAt, retraceAt, scheduledAt});
        if (next > t) break;
        now_ = std::max(now_, next);
        if (next == scheduledAt) {
            auto action = std::move(firstScheduled->action);
            scheduled_.erase(firstScheduled);
            action();
        } else if (next == pitAt) {
            if (pic_.requested() & 1) ++lostTimerInterrupts_;
            pic_.raise(0);
            pit_.irqHappened();
        } else if (next == keyAt) {
            if (keyboard_.update(next)) pic_.raise(1);
        } else {
            ++retraces_;
            if (onRetrace) onRetrace(retraces_);
        }
    }
    now_ = std::max(now_, t);
}

void Machine::advance(Time cost) {
    runEventsTo(now_ + cost);
    if (onTimePassed) onTimePassed(now_);
}

}  // namespace emu
