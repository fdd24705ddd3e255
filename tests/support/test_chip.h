// A stand-in for the OPL2 behind the AdLib ports, for tests that look at the
// register traffic rather than the sound: it answers the presence test like a
// real chip whose timers are stopped.
#pragma once

#include "pc/emu/adlib.h"

namespace test {

class QuietChip : public emu::OplChip {
  public:
    void write(uint8_t, uint8_t) override {}
    uint8_t status() const override { return 0x06; }
    void render(int16_t* out, size_t samples) override {
        for (size_t i = 0; out && i < samples; ++i) out[i] = 0;
    }
};

}  // namespace test
