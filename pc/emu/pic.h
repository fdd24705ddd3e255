// The 8259A interrupt controller as the BIOS programs it: edge-triggered,
// IRQ 0 has the highest priority, vectors 08h-0Fh.
//
//   port  dir  register
//   20h   W    OCW2: 0x20 = non-specific end of interrupt, 0x6n = specific EOI of IRQ n
//              OCW3: 0x0A / 0x0B = the next read of 20h gives IRR / ISR
//   20h   R    IRR or ISR, as OCW3 chose
//   21h   RW   interrupt mask register (1 = masked)
#pragma once

#include <stdint.h>

namespace emu {

class Pic {
  public:
    static constexpr uint8_t kEndOfInterrupt = 0x20;  // OCW2: non-specific EOI

    void raise(int irq) { request_ |= uint8_t(1u << irq); }

    // The IRQ that would be delivered now, or -1: requested, not masked, and of
    // higher priority than every request in service.
    int pending() const;
    // Whether a request is not masked (pending() may still find it waiting
    // behind one in service).
    bool deliverable() const { return (request_ & ~mask_) != 0; }
    // The CPU takes the interrupt: the request moves into service.
    void acknowledge(int irq);

    void write(uint16_t port, uint8_t value);
    uint8_t read(uint16_t port) const;

    uint8_t inService() const { return inService_; }
    uint8_t requested() const { return request_; }
    uint8_t mask() const { return mask_; }

  private:
    uint8_t request_ = 0;
    uint8_t inService_ = 0;
    uint8_t mask_ = 0xB8;  // as DOS leaves it: IRQ 0, 1, 2 and 6 enabled
    bool readInService_ = false;
};

}  // namespace emu
