#include "pc/emu/pic.h"

#include "pc/emu/ports.h"

namespace emu {

int Pic::pending() const {
    const uint8_t candidates = request_ & ~mask_;
    for (int irq = 0; irq < 8; ++irq) {
        const uint8_t bit = uint8_t(1u << irq);
        if (inService_ & bit) return -1;  // this or a higher priority is being served
        if (candidates & bit) return irq;
    }
    return -1;
}

void Pic::acknowledge(int irq) {
    request_ &= uint8_t(~(1u << irq));
    inService_ |= uint8_t(1u << irq);
}

void Pic::write(uint16_t port, uint8_t value) {
    if (port == kPicMaskPort) {
        mask_ = value;
        return;
    }
    if (port != kPicCommandPort) return;
    if (value == kEndOfInterrupt) {
        // Non-specific EOI: the highest-priority request in service ends.
        for (int irq = 0; irq < 8; ++irq) {
            if (inService_ & (1u << irq)) {
                inService_ &= uint8_t(~(1u << irq));
                break;
            }
        }
    } else if ((value & 0xF8) == 0x60) {
        inService_ &= uint8_t(~(1u << (value & 7)));
    } else if (value == 0x0A) {
        readInService_ = false;
    } else if (value == 0x0B) {
        readInService_ = true;
    }
}

uint8_t Pic::read(uint16_t port) const {
    if (port == kPicMaskPort) return mask_;
    return readInService_ ? inService_ : request_;
}

}  // namespace emu
