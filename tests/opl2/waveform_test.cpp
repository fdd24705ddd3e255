// The four waveforms, and register 01h's waveform-select bit that lets
// register E0h choose them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "tests/opl2/voice.h"

namespace {

constexpr size_t kPeriod = 512;  // F-number 512 at block 2

// The documented shapes, for a phase in [0, 1).
double idealWave(int waveform, double phase) {
    const double sine = std::sin(2 * std::numbers::pi * phase);
    switch (waveform) {
        case 0:
            return sine;
        case 1:  // half-sine: zero in the second half
            return phase < 0.5 ? sine : 0;
        case 2:  // absolute sine
            return std::abs(sine);
        default:  // quarter-sine pulses: the second quarter of each half zeroed
            return std::fmod(phase, 0.5) < 0.25 ? std::abs(sine) : 0;
    }
}

// The largest distance of one period from a waveform's ideal shape, as a
// fraction of the period's amplitude.
double distanceFrom(int waveform, std::span<const int16_t> period) {
    int amplitude = 0;
    for (int16_t v : period) amplitude = std::max(amplitude, std::abs(int(v)));
    double worst = 0;
    for (size_t k = 0; k < period.size(); ++k) {
        const double ideal = amplitude * idealWave(waveform, double(k) / period.size());
        worst = std::max(worst, std::abs(period[k] - ideal));
    }
    return worst / amplitude;
}

// The waveform whose shape a period is closest to.
int waveformOf(std::span<const int16_t> period) {
    int best = 0;
    for (int w = 1; w < 4; ++w) {
        if (distanceFrom(w, period) < distanceFrom(best, period)) best = w;
    }
    return best;
}

test::Voice periodVoice(int waveform) {
    test::Voice voice;
    voice.fNumber = 512;
    voice.block = 2;
    voice.carrier.waveform = waveform;
    return voice;
}

// The second period after the key-on (the key-on starts the phase at 0), as
// it reaches the output.
std::vector<int16_t> secondPeriod(opl2::Chip& chip, const test::Voice& voice) {
    constexpr size_t kDelay = opl2::Chip::kOutputDelaySamples;
    test::keyOn(chip, 0, voice);
    const auto samples = test::render(chip, 2 * kPeriod + kDelay);
    return {samples.begin() + kPeriod + kDelay, samples.end()};
}

class WaveformShape : public testing::TestWithParam<int> {};

// Within 1.5 % of the amplitude: the phase grid and the DAC's truncation.
TEST_P(WaveformShape, FollowsTheDocumentedShape) {
    const int waveform = GetParam();
    opl2::Chip chip = test::playerReadyChip();
    test::program(chip, 0, periodVoice(waveform));
    const auto period = secondPeriod(chip, periodVoice(waveform));
    EXPECT_LT(distanceFrom(waveform, period), 0.015);
    for (int other = 0; other < 4; ++other) {
        if (other != waveform) {
            EXPECT_GT(distanceFrom(other, period), 0.5) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFour, WaveformShape, testing::Values(0, 1, 2, 3));

struct SelectCase {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> writes;  // after the voice is programmed
    int expectedWaveform;
};

std::ostream& operator<<(std::ostream& os, const SelectCase& c) {
    return os << c.name;
}

class WaveformSelect : public testing::TestWithParam<SelectCase> {};

// Our choice where sources differ: with waveform select off the chip ignores
// writes to E0h-F5h (they are not stored), and each slot goes on playing the
// waveform it last accepted - sine, until select has once been on.
TEST_P(WaveformSelect, GatesWritesToTheWaveformRegisters) {
    const SelectCase& c = GetParam();
    opl2::Chip chip;
    test::program(chip, 0, periodVoice(0));
    for (const auto& [reg, value] : c.writes) chip.write(reg, value);
    EXPECT_EQ(waveformOf(secondPeriod(chip, periodVoice(0))), c.expectedWaveform);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WaveformSelect,
    testing::Values(SelectCase{"OffPlaysSine", {{0xE3, 1}}, 0},
                    SelectCase{"OnTakesTheWrite", {{0x01, 0x20}, {0xE3, 1}}, 1},
                    SelectCase{"OtherBitsOfRegister1DoNotEnable", {{0x01, 0xDF}, {0xE3, 2}}, 0},
                    SelectCase{
                        "TurningOffKeepsTheWaveform", {{0x01, 0x20}, {0xE3, 2}, {0x01, 0x00}}, 2},
                    SelectCase{"WriteWhileOffIsDropped",
                               {{0x01, 0x20}, {0xE3, 3}, {0x01, 0x00}, {0xE3, 1}, {0x01, 0x20}},
                               3},
                    SelectCase{"OnlyTheLowTwoBitsCount", {{0x01, 0x20}, {0xE3, 0xFE}}, 2}),
    [](const testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

}  // namespace
