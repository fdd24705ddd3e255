// Tremolo and vibrato, both depths of register BDh, measured on the sound:
// the level of the 16-sample crest wave for tremolo, the frequency of each
// run of 256 samples for vibrato.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/opl2/measure.h"
#include "tests/opl2/voice.h"

namespace {

constexpr double kRateHz = opl2::Chip::kSampleRateHz;
constexpr size_t kCrestPeriod = 16;
constexpr size_t kFrequencyWindow = 256;
// The chip's LFO periods: 210 steps of 64 samples, and 8 x 1024 samples.
constexpr double kTremoloHz = kRateHz / 13440;  // "about 3.7 Hz"
constexpr double kVibratoHz = kRateHz / 8192;   // "about 6.1 Hz"

struct LfoCase {
    bool enabled;  // the slot's AM or VIB bit
    bool deep;     // register BDh bit 7 or 6
    double expectedDepth;
};

std::ostream& operator<<(std::ostream& os, const LfoCase& c) {
    return os << (c.enabled ? "on" : "off") << (c.deep ? " deep" : " shallow");
}

// The crest voice, keyed with the LFO depth bits of register BDh.
std::vector<int16_t> playWithDepths(const test::Voice& voice, uint8_t depthBits, size_t samples,
                                    int channel = 0) {
    opl2::Chip chip = test::playerReadyChip();
    chip.write(0xBD, depthBits);
    test::program(chip, channel, voice);
    test::keyOn(chip, channel, voice);
    return test::render(chip, samples);
}

class Tremolo : public testing::TestWithParam<LfoCase> {};

TEST_P(Tremolo, SwingsTheLevelByTheDepthAtTheRate) {
    const LfoCase c = GetParam();
    test::Voice voice = test::crestVoice();
    voice.carrier.tremolo = c.enabled;
    const auto crests =
        test::windowPeaks(playWithDepths(voice, c.deep ? 0x80 : 0x00, 8 * 13440), kCrestPeriod);
    const auto [quietest, loudest] = std::minmax_element(crests.begin(), crests.end());
    const double depthDb = test::dB(double(*loudest) / *quietest);
    // 0.188 dB units, 0.3 % above the datasheet's 0.1875 dB.
    EXPECT_NEAR(depthDb, c.expectedDepth, 0.05 + 0.01 * c.expectedDepth) << c;
    if (!c.enabled) return;
    std::vector<double> levelDb;
    for (int crest : crests) levelDb.push_back(test::dB(crest));
    const double rateHz = test::strongestTone(levelDb, kRateHz / kCrestPeriod, 1, 20);
    EXPECT_NEAR(rateHz / kTremoloHz, 1.0, 0.02) << c;
}

INSTANTIATE_TEST_SUITE_P(Depths, Tremolo,
                         testing::Values(LfoCase{true, true, 4.875}, LfoCase{true, false, 1.125},
                                         LfoCase{false, true, 0.0}));

// The frequency of each window, from its first and last rising zero
// crossings (placed between samples by linear interpolation).
std::vector<double> windowFrequencies(const std::vector<int16_t>& samples) {
    std::vector<double> frequencies;
    for (size_t at = 0; at + kFrequencyWindow <= samples.size(); at += kFrequencyWindow) {
        double first = -1, last = -1;
        int crossings = 0;
        for (size_t i = at + 1; i < at + kFrequencyWindow; ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                const double t = i - 1 + double(-samples[i - 1]) / (samples[i] - samples[i - 1]);
                if (first < 0) first = t;
                last = t;
                ++crossings;
            }
        }
        frequencies.push_back((crossings - 1) * kRateHz / (last - first));
    }
    return frequencies;
}

class Vibrato : public testing::TestWithParam<LfoCase> {};

TEST_P(Vibrato, SwingsThePitchByTheDepthAtTheRate) {
    const LfoCase c = GetParam();
    test::Voice voice = test::crestVoice();
    voice.carrier.vibrato = c.enabled;
    const double nominalHz = 512 * 49716 / std::pow(2.0, 20 - 7);
    const auto frequencies =
        windowFrequencies(playWithDepths(voice, c.deep ? 0x40 : 0x00, 8 * 8192));
    const auto [lowest, highest] = std::minmax_element(frequencies.begin(), frequencies.end());
    const double upCents = 1200 * std::log2(*highest / nominalHz);
    const double downCents = 1200 * std::log2(nominalHz / *lowest);
    EXPECT_NEAR(upCents, c.expectedDepth, 1.0) << c;
    EXPECT_NEAR(downCents, c.expectedDepth, 1.0) << c;
    if (!c.enabled) return;
    const double rateHz = test::strongestTone(frequencies, kRateHz / kFrequencyWindow, 1, 20);
    EXPECT_NEAR(rateHz / kVibratoHz, 1.0, 0.02) << c;
}

INSTANTIATE_TEST_SUITE_P(Depths, Vibrato,
                         testing::Values(LfoCase{true, true, 14}, LfoCase{true, false, 7},
                                         LfoCase{false, true, 0}));

// The die computes channels 6-8 a pass early and outputs them a sample late,
// so they hear each tremolo step a sample after the other channels. With an
// envelope that never steps after the attack, the same voice (FM, so that the
// silent modulator stays out of the sum) on channels 4 and 7 differs only in
// the first sample of each step that changes the level (the LFOs step every
// 64 samples from reset; the rendering here starts a sample after it, and
// the output runs kOutputDelaySamples behind).
TEST(Tremolo, ReachesChannelsSixToEightASampleLate) {
    test::Voice voice = test::crestVoice();
    voice.additive = false;
    voice.carrier.tremolo = true;
    const auto early = playWithDepths(voice, 0x80, 13440, 4);
    const auto late = playWithDepths(voice, 0x80, 13440, 7);
    ASSERT_EQ(early.size(), late.size());
    size_t differing = 0;
    for (size_t i = 0; i < early.size(); ++i) {
        if (early[i] == late[i]) continue;
        ++differing;
        EXPECT_EQ((i + 1 + 64 - opl2::Chip::kOutputDelaySamples) % 64, 0u) << "sample " << i;
    }
    EXPECT_GT(differing, 20u);
}

}  // namespace
