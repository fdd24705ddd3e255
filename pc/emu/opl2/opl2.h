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
    // The output runs this many samples behind the sweep, as the die's DAC
    // takes each sum (the modulators of channels 6-8 heard by themselves
    // reach it from the next pass): a write made before rendering sample n is
    // heard from sample n + kOutputDelaySamples on, where this interface
    // says "sample n" below. The first sample after reset is silence.
    static constexpr size_t kOutputDelaySamples = 1;

    // How the chip computes its samples; both give the same ones. `blocks`
    // is the fast renderer the programs use. `plain` computes one sample at a
    // time, every slot's output, envelope and LFO looked at in every sample,
    // by the plainest code over the same state: the block renderer's check.
    enum class Rendering { blocks, plain };

    // A chip just after its reset pin: every register 0, every operator
    // silent, the timers stopped, the status 06h.
    explicit Chip(Rendering rendering = Rendering::blocks);
    ~Chip();
    // Movable (a moved-from chip may only be destroyed or assigned to).
    Chip(Chip&&) noexcept;
    Chip& operator=(Chip&&) noexcept;

    // Back to the power-on state described at the constructor (the rendering
    // stays).
    void reset();

    // The chip was clocked `samples` samples before its reset ended. The
    // reset clears everything but the noise generator, which runs on: only
    // the snare drum and hi-hat show it. For a chip just constructed or
    // reset (the constructor's chip ends its reset at power-on).
    void clockBeforeReset(uint32_t samples);

    // Writes `value` to chip register `reg` (00h..FFh; see hasRegister for the
    // ones the chip has). As on the die, most writes are used from the next
    // rendered sample; a sample later: the operator registers, C0h-C8h's
    // feedback (and the connection bit of C6h-C8h), BDh's drum keys but the
    // top cymbal's (and the snare drum's when the same write keys the bass
    // drum), and a note at channels 0-2's first turn (A0h-A2h, B0h-B2h and
    // AEh, AFh, BEh, BFh) reaching their modulators. Starting timer 1 with
    // CSM set keys every slot on in the next sample.
    void write(uint8_t reg, uint8_t value);

    // A write from the bus, taken when the chip's sweep comes round to the
    // register's slot or channel, as on the die (sweep.h): `clock` is the time
    // of its data strobe in master clocks from the start of the next sample
    // to be rendered (0..71). It is taken in that sample or one or two later;
    // writes taken in the same sample go in the order they were made.
    void writeAt(uint8_t reg, uint8_t value, unsigned clock);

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

// Whether `reg` is in the chip's documented register map: 01h-04h, 08h, the
// operator groups at their 18 slot offsets, A0h-A8h, B0h-B8h, BDh, C0h-C8h.
// Beyond the map the chip decodes low nibbles 9, Ah, Bh, Eh and Fh of rows
// A0h, B0h and C0h as aliases of channels 0, 1, 2, 0 and 1 (as the die does);
// writes to any other register number are ignored.
bool hasRegister(uint8_t reg);

}  // namespace opl2
