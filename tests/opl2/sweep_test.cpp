// Writes from the bus (Chip::writeAt): a write whose data strobe falls at a
// master clock of its sample period is taken as a write() made before some
// later sample, by its register's place in the die's sweep (the places
// measured with the song's writes at their bus times). Each case is written
// at both sides of its place, and must sound like write() in the sample it
// names and unlike it a sample earlier or later.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace {

constexpr uint8_t kSlotOffsets[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                      0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
constexpr size_t kPeriod = 500;  // the write's sample period
constexpr size_t kSamples = 700;

struct Case {
    const char* what;
    uint8_t reg;
    uint8_t value;
    unsigned clock;  // within the period
    size_t samplesLater;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.what << " at clock " << c.clock;
}

// All nine channels sounding, additive, with tremolo, held at the sustain level; then the case's
// write, made before sample `at` or from the bus in sample period kPeriod.
std::vector<int16_t> play(const Case& c, size_t at, bool bus) {
    opl2::Chip chip;
    chip.write(0x01, 0x20);
    chip.write(0xBD, 0x00);
    for (uint8_t offset : kSlotOffsets) {
        chip.write(uint8_t(0x20 + offset), 0xA1);
        chip.write(uint8_t(0x40 + offset), 0x10);
        chip.write(uint8_t(0x60 + offset), 0xF0);
        chip.write(uint8_t(0x80 + offset), 0x0F);
    }
    chip.render(nullptr, 1);  // the operator registers land a sample late, before the keys
    for (uint8_t channel = 0; channel < 9; ++channel) {
        chip.write(uint8_t(0xC0 + channel), 0x01);
        chip.write(uint8_t(0xA0 + channel), uint8_t(0x44 + 16 * channel));
        chip.write(uint8_t(0xB0 + channel), 0x32);
    }
    std::vector<int16_t> out(kSamples);
    const size_t until = bus ? kPeriod : at;
    chip.render(out.data(), until);
    if (bus) {
        chip.writeAt(c.reg, c.value, c.clock);
    } else {
        chip.write(c.reg, c.value);
    }
    chip.render(out.data() + until, kSamples - until);
    return out;
}

class Sweep : public testing::TestWithParam<Case> {};

TEST_P(Sweep, AWriteIsTakenWhenTheSweepReachesItsRegister) {
    const Case& c = GetParam();
    const std::vector<int16_t> bus = play(c, 0, true);
    const size_t at = kPeriod + c.samplesLater;
    EXPECT_EQ(bus, play(c, at, false)) << "not as a write before sample " << at;
    EXPECT_NE(bus, play(c, at - 1, false)) << "as a write a sample earlier";
    EXPECT_NE(bus, play(c, at + 1, false)) << "as a write a sample later";
}

const Case kCases[] = {
    {"slot 0's TL", 0x40, 0x00, 65, 1},
    {"slot 0's TL", 0x40, 0x00, 66, 2},
    {"slot 2's TL", 0x42, 0x00, 1, 0},
    {"slot 2's TL", 0x42, 0x00, 2, 1},
    {"slot 11's TL", 0x4D, 0x00, 37, 0},
    {"slot 11's TL", 0x4D, 0x00, 38, 1},
    {"slot 12's TL", 0x50, 0x00, 41, 1},
    {"slot 12's TL", 0x50, 0x00, 42, 2},
    {"channel 1's block", 0xB1, 0x3E, 69, 1},
    {"channel 1's block", 0xB1, 0x3E, 70, 2},
    {"channel 5's block", 0xB5, 0x3E, 13, 0},
    {"channel 5's block", 0xB5, 0x3E, 14, 1},
    {"channel 6's block", 0xB6, 0x3E, 17, 1},
    {"channel 6's block", 0xB6, 0x3E, 18, 2},
    {"channel 8's key-off", 0xB8, 0x12, 25, 1},
    {"channel 8's key-off", 0xB8, 0x12, 26, 2},
    {"channel 6's connection", 0xC6, 0x00, 17, 0},
    {"channel 6's connection", 0xC6, 0x00, 18, 1},
    {"the tremolo depth", 0xBD, 0x80, 65, 1},
    {"the tremolo depth", 0xBD, 0x80, 66, 2},
    {"channel 0's F-number through A9h", 0xA9, 0x80, 37, 1},
    {"channel 0's F-number through A9h", 0xA9, 0x80, 38, 2},
};

INSTANTIATE_TEST_SUITE_P(Registers, Sweep, testing::ValuesIn(kCases));

}  // namespace
