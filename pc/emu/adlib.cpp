#include "pc/emu/adlib.h"

#include "pc/emu/ports.h"

namespace emu {

namespace {

constexpr uint8_t kTimerControl = 0x04;
constexpr uint8_t kTimerFlagReset = 0x80;
constexpr uint8_t kTimerStarts = 0x03;

}  // namespace

Adlib::Adlib(std::unique_ptr<OplChip> chip) : chip_(std::move(chip)) {}

void Adlib::renderTo(Time now) {
    if (!chip_) return;
    const uint64_t target = now / kOplSamplePeriod;
    if (target <= samplesRendered_) return;
    const size_t n = static_cast<size_t>(target - samplesRendered_);
    if (keepSamples_) {
        const size_t at = samples_.size();
        samples_.resize(at + n);
        chip_->render(samples_.data() + at, n);
        if (!raw_) card_.process(samples_.data() + at, n);
    } else if (timersOnly_) {
        chip_->advanceTimers(n);
    } else {
        chip_->render(nullptr, n);
    }
    samplesRendered_ = target;
}

void Adlib::write(uint16_t port, uint8_t value, Time now) {
    if (!chip_) return;
    if (port == kAdlibIndexPort) {
        index_ = value;
        return;
    }
    if (port != kAdlibDataPort) return;
    renderTo(now);
    chip_->write(index_, value);
    registers_[index_] = value;
    // Register 04h: a write with the reset bit clears the flags and nothing else.
    if (index_ == kTimerControl && !(value & kTimerFlagReset))
        timersRunning_ = value & kTimerStarts;
    if (logWrites_) writes_.push_back(OplWrite{now, index_, value});
}

uint8_t Adlib::read(uint16_t port, Time now) {
    if (!chip_ || port != kAdlibIndexPort) return kFloatingBus;
    // The status shows the timers' flags, which change only while a timer
    // runs: with both stopped, what is due is rendered at the next write.
    if (timersRunning_) renderTo(now);
    return chip_->status();
}

void Adlib::takeSamples(Time now, std::vector<int16_t>& out) {
    renderTo(now);
    out.insert(out.end(), samples_.begin(), samples_.end());
    samples_.clear();
}

}  // namespace emu
