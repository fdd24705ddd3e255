#include "pc/emu/adlib.h"

#include <math.h>

#include <algorithm>

#include "pc/emu/ports.h"

namespace emu {

namespace {

constexpr uint8_t kTimerControl = 0x04;
constexpr uint8_t kTimerFlagReset = 0x80;
constexpr uint8_t kTimerStarts = 0x03;
constexpr Time kCrystalPerChipClock = 4;
constexpr Time kChipClocksPerSample = kOplSamplePeriod / kCrystalPerChipClock;
// A data strobe sooner than 18 chip clocks after the address strobe finds
// the chip still latching the address: it takes the data byte as the
// register number too (as a card's presence test can make it, with its
// writes at once).
constexpr Time kAddressSetup = 18 * kCrystalPerChipClock;

}  // namespace

Adlib::Adlib(std::unique_ptr<OplChip> chip)
    : chip_(std::move(chip)), samplesToDrop_(chip_ ? chip_->leadingSamples() : 0) {}

void Adlib::renderTo(Time now) {
    if (!chip_) return;
    const uint64_t target = now / kOplSamplePeriod;
    if (target <= samplesRendered_) return;
    const size_t n = static_cast<size_t>(target - samplesRendered_);
    if (keepSamples_) {
        const size_t at = samples_.size();
        samples_.resize(at + n);
        chip_->render(samples_.data() + at, n);
        const size_t drop = std::min(n, samplesToDrop_);
        samples_.erase(samples_.begin() + ptrdiff_t(at), samples_.begin() + ptrdiff_t(at + drop));
        if (!raw_) card_.process(samples_.data() + at, n - drop);
        if (fading_) fade(samples_.data() + at, n - drop);
        samplesToDrop_ -= drop;
    } else if (timersOnly_) {
        chip_->advanceTimers(n);
        samplesToDrop_ = 0;
    } else {
        chip_->render(nullptr, n);
        samplesToDrop_ = 0;
    }
    samplesRendered_ = target;
}

void Adlib::write(uint16_t port, uint8_t value, Time now) {
    if (!chip_) return;
    if (port == kAdlibIndexPort) {
        index_ = value;
        indexTime_ = now;
        return;
    }
    if (port != kAdlibDataPort) return;
    renderTo(now);
    if (chip_->sweepsWrites()) {
        const uint8_t reg = now - indexTime_ < kAddressSetup ? value : index_;
        chip_->writeAt(reg, value, unsigned(now / kCrystalPerChipClock % kChipClocksPerSample));
    } else {
        chip_->write(index_, value);
    }
    registers_[index_] = value;
    // Register 04h: a write with the reset bit clears the flags and nothing else.
    if (index_ == kTimerControl && !(value & kTimerFlagReset))
        timersRunning_ = value & kTimerStarts;
    ++writeCount_;
    const OplWrite made{now, index_, value};
    if (sink_) sink_(made);
    if (logWrites_) writes_.push_back(made);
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

void Adlib::fadeFrom(Time now) {
    if (fading_) return;
    renderTo(now);
    // The chip's own samples stay the chip's: the fade is the card's output's.
    fading_ = chip_ && keepSamples_ && !raw_;
}

void Adlib::takeFadeOut(Time now, std::vector<int16_t>& out) {
    if (!fading_) {
        takeSamples(now, out);
        fadeFrom(now);
        if (!fading_) return;
    }
    renderTo((samplesRendered_ + (kFadeOutSamples - std::min(fadeStep_, kFadeOutSamples))) *
             kOplSamplePeriod);
    takeSamples(0, out);
}

void Adlib::fade(int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i, ++fadeStep_)
        samples[i] =
            fadeStep_ < kFadeOutSamples
                ? static_cast<int16_t>(lround(samples[i] * fadeGain(fadeStep_, kFadeOutSamples)))
                : 0;
}

double fadeGain(uint64_t step, uint64_t count) {
    return 0.5 * (1 + cos(M_PI * double(step + 1) / double(count)));
}

void fadeOut(int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(lround(samples[i] * fadeGain(i, count)));
}

}  // namespace emu
