// What leaves the chip: the one's-complement silence, the DAC's floating-point
// word, the clipping of the channel sum, and registers that do not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "tests/opl2/voice.h"

namespace {

TEST(Silence, FreshChipIsExactlyZero) {
    opl2::Chip chip;
    const auto samples = test::render(chip, 10000);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t v) { return v == 0; }));
}

// A slot in release at 504 or more is forced to 511 and adds nothing to the
// sum (the die mutes it, rather than adding the -1 of an inverted zero level
// in its negative half-waves): nine released FM channels leave exact zeros.
TEST(Silence, ReleasedNotesAreExactlyZero) {
    opl2::Chip chip = test::playerReadyChip();
    for (int channel = 0; channel < 9; ++channel) {
        test::Voice voice;
        voice.additive = false;
        voice.fNumber = 0x150 + 37 * channel;
        test::program(chip, channel, voice);
        test::keyOn(chip, channel, voice);
    }
    const auto sounding = test::render(chip, 5000);
    ASSERT_NE(*std::max_element(sounding.begin(), sounding.end()), 0);
    for (int channel = 0; channel < 9; ++channel) chip.write(0xB0 + channel, 0x10);
    test::render(chip, 5000);  // release rate 15: silent within 3 ms
    const auto samples = test::render(chip, 20000);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t v) { return v == 0; }));
}

// The YM3014B takes a 10-bit mantissa (sign and 9 bits) and a 3-bit exponent:
// every sample is a mantissa of -512..511 shifted left by 0..6, and loud
// samples lose their low bits.
TEST(Dac, EverySampleFitsTheThirteenBitFloat) {
    const auto representable = [](int v) {
        for (int shift = 0; shift <= 6; ++shift) {
            if (v % (1 << shift) == 0 && v / (1 << shift) >= -512 && v / (1 << shift) <= 511) {
                return true;
            }
        }
        return false;
    };
    opl2::Chip chip = test::playerReadyChip();
    for (int channel = 0; channel < 9; ++channel) {
        test::Voice voice;
        voice.modulator = test::Slot{.multiple = 1 + channel % 4, .totalLevel = 20};
        voice.additive = channel % 2;
        voice.fNumber = 0x100 + 61 * channel;
        test::program(chip, channel, voice);
        test::keyOn(chip, channel, voice);
    }
    const auto samples = test::render(chip, 20000);
    std::set<int> lowBitsOfLoudSamples;
    for (int16_t v : samples) {
        ASSERT_TRUE(representable(v)) << v;
        if (std::abs(int(v)) >= 16384) lowBitsOfLoudSamples.insert(v & 63);
    }
    ASSERT_FALSE(lowBitsOfLoudSamples.empty());
    EXPECT_EQ(lowBitsOfLoudSamples, std::set<int>{0});
}

// Eighteen slots at full level in phase add up to far beyond 16 bits; the sum
// is held at the ends of the range rather than wrapping round.
TEST(Dac, ChannelSumIsClippedNotWrapped) {
    opl2::Chip chip = test::playerReadyChip();
    test::Voice voice;
    voice.modulator = test::Slot{};  // additive: both slots heard
    for (int channel = 0; channel < 9; ++channel) test::program(chip, channel, voice);
    for (int channel = 0; channel < 9; ++channel) test::keyOn(chip, channel, voice);
    const auto samples = test::render(chip, 2000);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_EQ(*high, 32704);  // 32767 as the DAC's float holds it: 511 << 6
    EXPECT_EQ(*low, -32768);
    // Where the wave is in its positive half the output stays positive.
    const size_t period = 2 * 56;  // F-number 244h at block 4: 113 samples a period
    for (size_t i = 0; i + period <= samples.size(); i += 113) {
        EXPECT_GT(samples[i + 28], 0) << i;
        EXPECT_LT(samples[i + 85], 0) << i;
    }
}

// Registers the chip does not have: operator offsets 06h, 07h, 0Eh, 0Fh and
// 16h-1Fh of each group, low nibbles Ch and Dh of A0h-C8h (but BDh; the other
// nibbles from 9 up are aliases), and the unused low registers. Writing them
// changes nothing.
TEST(RegisterMap, WritesToMissingRegistersChangeNothing) {
    const auto playScene = [](bool writeMissing) {
        opl2::Chip chip = test::playerReadyChip();
        for (int channel = 0; channel < 9; ++channel) {
            test::Voice voice;
            voice.modulator = test::Slot{.multiple = 2, .totalLevel = 24, .waveform = 1};
            voice.additive = false;
            voice.feedback = 3;
            voice.fNumber = 0x180 + 29 * channel;
            test::program(chip, channel, voice);
            test::keyOn(chip, channel, voice);
        }
        if (writeMissing) {
            for (int reg : {0x00, 0x05, 0x06, 0x07, 0x09, 0x0F, 0x10, 0x1F}) chip.write(reg, 0xFF);
            for (int group = 0x20; group <= 0xE0; group += 0x20) {
                if (group == 0xA0 || group == 0xC0) continue;
                for (int offset : {0x06, 0x07, 0x0E, 0x0F, 0x16, 0x17, 0x18, 0x1F}) {
                    chip.write(uint8_t(group + offset), 0xFF);
                }
            }
            for (int reg : {0xAC, 0xAD, 0xBC, 0xCC, 0xCD, 0xD0, 0xDF})
                chip.write(uint8_t(reg), 0xFF);
        }
        return test::render(chip, 20000);
    };
    EXPECT_EQ(playScene(true), playScene(false));
}

// The register numbers of the chip's documented layout: 01h-04h, 08h, five
// operator groups at the 18 slot offsets, three channel groups of nine, and
// BDh (the aliases beyond it are pinned by the alias_regs die fixture).
TEST(RegisterMap, HasRegisterFollowsTheChipsLayout) {
    std::set<int> documented = {0x01, 0x02, 0x03, 0x04, 0x08, 0xBD};
    for (int group : {0x20, 0x40, 0x60, 0x80, 0xE0}) {
        for (int channel = 0; channel < 9; ++channel) {
            documented.insert(group + test::kSlotOffset[channel]);
            documented.insert(group + test::kSlotOffset[channel] + 3);
        }
    }
    for (int group : {0xA0, 0xB0, 0xC0}) {
        for (int channel = 0; channel < 9; ++channel) documented.insert(group + channel);
    }
    ASSERT_EQ(documented.size(), 123u);
    for (int reg = 0; reg < 256; ++reg) {
        EXPECT_EQ(opl2::hasRegister(uint8_t(reg)), documented.count(reg) == 1) << std::hex << reg;
    }
}

// Low nibbles Eh and Fh of rows A0h-C0h are channels 0 and 1's own registers
// (the die's decode wraps them round to the selects of nibbles 0 and 1): a
// note changed, keyed off and on, and a connection changed through them sound
// as through A0h-C1h, in the same samples, from write() and from the bus. The
// FM voices hear it if a modulator took a note a sample early or late.
TEST(RegisterMap, NibblesEhAndFhAreChannelZeroAndOnesRegisters) {
    struct Case {
        uint8_t reg;
        uint8_t value;
    };
    constexpr Case kChanges[] = {{0xA0, 0x31}, {0xB0, 0x12}, {0xB0, 0x36}, {0xA1, 0x97},
                                 {0xB1, 0x2D}, {0xC0, 0x07}, {0xC1, 0x0C}};
    for (bool bus : {false, true}) {
        const auto play = [bus, &kChanges](uint8_t nibbleOffset) {
            opl2::Chip chip = test::playerReadyChip();
            for (int channel = 0; channel < 2; ++channel) {
                test::Voice voice;
                voice.modulator = test::Slot{.multiple = 3, .totalLevel = 8};
                voice.additive = false;
                voice.feedback = 5;
                voice.fNumber = 0x1C3 + 71 * channel;
                test::program(chip, channel, voice);
                test::keyOn(chip, channel, voice);
            }
            std::vector<int16_t> out = test::render(chip, 300);
            unsigned clock = 0;
            for (const Case& change : kChanges) {
                const uint8_t reg = uint8_t(change.reg + nibbleOffset);
                if (bus) {
                    chip.writeAt(reg, change.value, clock);
                    clock = (clock + 29) % 72;
                } else {
                    chip.write(reg, change.value);
                }
                const auto more = test::render(chip, 203);
                out.insert(out.end(), more.begin(), more.end());
            }
            return out;
        };
        EXPECT_EQ(play(0x0E), play(0x00)) << (bus ? "from the bus" : "through write()");
    }
}

// The emulated card renders up to each register write or status read, so in
// pieces of any length, and advances without output where nobody listens. A
// scene with everything that moves (LFOs, feedback, fast and slow envelopes,
// drums) sounds the same however it is cut up.
TEST(Render, PiecesOfAnyLengthMatchOneCall) {
    const auto scene = [] {
        opl2::Chip chip = test::playerReadyChip();
        chip.write(0xBD, 0xE0 | 0x1F);
        for (int channel = 0; channel < 9; ++channel) {
            test::Voice voice;
            voice.modulator = test::Slot{.tremolo = channel % 2 == 0,
                                         .vibrato = true,
                                         .multiple = 1 + channel % 3,
                                         .totalLevel = 16,
                                         .attackRate = 9,
                                         .decayRate = 5,
                                         .sustainLevel = 4};
            voice.carrier = test::Slot{.tremolo = true,
                                       .vibrato = channel % 3 == 0,
                                       .sustained = channel % 2 == 1,
                                       .attackRate = 12 + channel % 4,
                                       .decayRate = 3 + channel,
                                       .sustainLevel = 6,
                                       .releaseRate = 7};
            voice.feedback = channel % 8;
            voice.additive = channel % 4 == 1;
            voice.fNumber = 0x120 + 53 * channel;
            voice.block = 2 + channel % 5;
            test::program(chip, channel, voice);
            test::keyOn(chip, channel, voice);
        }
        return chip;
    };
    constexpr size_t kLength = 40000;
    opl2::Chip whole = scene();
    const auto expected = test::render(whole, kLength);

    opl2::Chip pieces = scene();
    std::vector<int16_t> actual(kLength);
    const size_t lengths[] = {1, 7, 63, 64, 65, 1, 1, 1000, 129, 3, 4096, 2};
    size_t at = 0;
    for (size_t i = 0; at < kLength; ++i) {
        const size_t length = std::min(lengths[i % std::size(lengths)], kLength - at);
        // Every fifth piece advances without output; it is not compared.
        pieces.render(i % 5 == 4 ? nullptr : actual.data() + at, length);
        if (i % 5 == 4) std::copy_n(expected.begin() + at, length, actual.begin() + at);
        at += length;
    }
    EXPECT_EQ(actual, expected);
}

}  // namespace
