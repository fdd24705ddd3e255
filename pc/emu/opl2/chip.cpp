// The chip's public interface, over its state (chip_state.h).
#include "pc/emu/opl2/chip_state.h"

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

void Chip::write(uint8_t reg, uint8_t value) {
    impl_->write(reg, value);
}

uint8_t Chip::status() const {
    return impl_->timers.status();
}

void Chip::render(int16_t* out, size_t samples) {
    if (impl_->plain) {
        impl_->renderPlain(out, samples);
    } else {
        impl_->render(out, samples);
    }
}

void Chip::advanceTimers(size_t samples) {
    // The writes waiting for the sample after them land now, as a render
    // would land them: held, they would pile up for as long as nobody
    // listens.
    if (samples > 0 && impl_->settling) impl_->settle();
    constexpr size_t kMostAtOnce = 1u << 30;
    while (samples > 0) {
        const size_t n = samples < kMostAtOnce ? samples : kMostAtOnce;
        impl_->timers.advance(static_cast<uint32_t>(n));
        samples -= n;
    }
}

}  // namespace opl2
