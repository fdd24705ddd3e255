// Our YM3812 emulation (pc/emu/opl2) as the chip behind the AdLib ports, for
// every host and tool. Open for a tool that also notes what is written.
#pragma once

#include <memory>

#include "pc/emu/adlib.h"
#include "pc/emu/opl2/opl2.h"

namespace emu {

class Opl2Chip : public OplChip {
  public:
    void write(uint8_t reg, uint8_t value) override { chip_.write(reg, value); }
    uint8_t status() const override { return chip_.status(); }
    void render(int16_t* out, size_t samples) override { chip_.render(out, samples); }
    void advanceTimers(size_t samples) override { chip_.advanceTimers(samples); }
    bool sweepsWrites() const override { return true; }
    // Its first sample belongs to the period before the bus's first, and its
    // output runs behind its sweep.
    size_t leadingSamples() const override { return 1 + opl2::Chip::kOutputDelaySamples; }
    void writeAt(uint8_t reg, uint8_t value, unsigned clock) override {
        chip_.writeAt(reg, value, clock);
    }

  private:
    opl2::Chip chip_;
};

inline std::unique_ptr<OplChip> makeOpl2Chip() {
    return std::make_unique<Opl2Chip>();
}

}  // namespace emu
