// Our YM3812 (OPL2): the whole chip behind its register interface, computed
// with the chip's own integer arithmetic, one output sample every 72 master
// clocks. The port-level index/data latch and the mapping of the machine's time
// to samples belong to the caller (pc/emu/adlib), which renders up to the
// moment of each register write or status read and then makes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>

namespace opl2 {

class Chip {
  public:
    // The chip's output rate: 3.579545 MHz master clock, 72 clocks a sample.
    static constexpr double kSampleRateHz = 3579545.0 / 72;

    // A chip just after its reset pin: every register 0, every operator
    // silent, the timers stopped, the status 06h.
    Chip();
    ~Chip();
    // Movable (a moved-from chip may only be destroyed or assigned to).
    Chip(Chip&&) noexcept;
    Chip& operator=(Chip&&) noexcept;

    // Back to the power-on state described at the constructor.
    void reset();

    // Writes `value` to chip register `reg` (00h..FFh; registers the chip does
    // not have are ignored). Takes effect from the next rendered sample.
    void write(uint8_t reg, uint8_t value);

    // The status byte as the chip drives it on a read of its address port:
    // bit 7 IRQ, bit 6 timer-1 flag, bit 5 timer-2 flag, bits 2-1 set.
    // Reading changes nothing.
    uint8_t status() const;

    // Advances the chip by `samples` output samples: envelopes, LFOs, timers
    // and the noise generator move on. When `out` is not null it receives the
    // samples as the DAC would reproduce them (16-bit signed, mono).
    void render(int16_t* out, size_t samples);

    // Advances the chip by `samples` samples as far as its status shows: the
    // timers and their flags move on exactly, the sound does not. For when no
    // one keeps the sound; the voices are left where they were.
    void advanceTimers(size_t samples);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether the chip has a register at `reg`: 01h-04h, 08h, the operator groups
// at their 18 slot offsets, A0h-A8h, B0h-B8h, BDh, C0h-C8h. Writes to any
// other register number are ignored by the chip.
bool hasRegister(uint8_t reg);

}  // namespace opl2
