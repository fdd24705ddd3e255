#include "host/program.h"

#include "pc/emu/opl2/opl2.h"

namespace host {

namespace {

// Our YM3812 emulation behind the machine's AdLib ports.
class Opl2Chip : public emu::OplChip {
  public:
    void write(uint8_t reg, uint8_t value) override { chip_.write(reg, value); }
    uint8_t status() const override { return chip_.status(); }
    void render(int16_t* out, size_t samples) override { chip_.render(out, samples); }
    void advanceTimers(size_t samples) override { chip_.advanceTimers(samples); }
    bool sweepsWrites() const override { return true; }
    void writeAt(uint8_t reg, uint8_t value, unsigned clock) override {
        chip_.writeAt(reg, value, clock);
    }

  private:
    opl2::Chip chip_;
};

}  // namespace

std::unique_ptr<emu::OplChip> makeOplChip() {
    return std::make_unique<Opl2Chip>();
}

}  // namespace host
