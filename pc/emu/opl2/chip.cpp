// The chip's public interface, over its state (chip_state.h).
#include <algorithm>

#include "pc/emu/opl2/chip_state.h"
#include "pc/emu/opl2/sweep.h"

namespace opl2 {

Chip::Chip(Rendering rendering) : impl_(std::make_unique<Impl>()) {
    impl_->plain = rendering == Rendering::plain;
}
Chip::~Chip() = default;
Chip::Chip(Chip&&) noexcept = default;
Chip& Chip::operator=(Chip&&) noexcept = default;

void Chip::reset() {
    const bool plain = impl_->plain;
    *impl_ = Impl();
    impl_->plain = plain;
}

void Chip::clockBeforeReset(uint32_t samples) {
    impl_->noise.skip(samples);
}

void Chip::write(uint8_t reg, uint8_t value) {
    impl_->write(reg, value);
}

uint8_t Chip::status() const {
    return impl_->timers.status();
}

void Chip::writeAt(uint8_t reg, uint8_t value, unsigned clock) {
    std::vector<BusWrite>& due = impl_->busWrites;
    const BusWrite write{impl_->rendered + samplesUntilTaken(reg, clock), reg, value};
    // After the writes taken in the same sample or before.
    const auto at =
        std::upper_bound(due.begin(), due.end(), write,
                         [](const BusWrite& a, const BusWrite& b) { return a.sample < b.sample; });
    due.insert(at, write);
}

// The bus writes due by the next sample to render; the samples until the
// next one is (or `samples`, if that is sooner or none waits).
size_t Chip::Impl::takeBusWrites(size_t samples) {
    size_t taken = 0;
    for (; taken < busWrites.size() && busWrites[taken].sample <= rendered; ++taken) {
        write(busWrites[taken].reg, busWrites[taken].value);
    }
    busWrites.erase(busWrites.begin(), busWrites.begin() + ptrdiff_t(taken));
    if (busWrites.empty()) return samples;
    return std::min<size_t>(samples, busWrites.front().sample - rendered);
}

void Chip::render(int16_t* out, size_t samples) {
    for (;;) {
        const size_t n = impl_->takeBusWrites(samples);
        if (n == 0) return;
        if (impl_->plain) {
            impl_->renderPlain(out, n);
        } else {
            impl_->render(out, n);
        }
        impl_->rendered += n;
        if (out) out += n;
        samples -= n;
    }
}

void Chip::advanceTimers(size_t samples) {
    // The writes waiting for the sample after them land now, as a render
    // would land them: held, they would pile up for as long as nobody
    // listens.
    if (samples > 0 && impl_->settling) impl_->settle();
    constexpr size_t kMostAtOnce = 1u << 30;
    for (;;) {
        const size_t n = impl_->takeBusWrites(std::min(samples, kMostAtOnce));
        if (n == 0) return;
        impl_->timers.advance(static_cast<uint32_t>(n));
        impl_->rendered += n;
        samples -= n;
    }
}

}  // namespace opl2
