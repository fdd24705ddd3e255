// The envelope generator measured on the rendered sound. A slot playing the
// 16-sample "crest" wave shows its level exactly in every 16 samples, so the
// attack, decay and release can be timed against the datasheet's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/opl2/measure.h"
#include "tests/opl2/voice.h"

namespace {

constexpr double kRateHz = opl2::Chip::kSampleRateHz;
constexpr size_t kWindow = 16;  // one crest wave period
// The two slots of a lone-carrier voice, silent, give 0 or -1 each.
constexpr int kSilence = 2;

// The YM3812 application manual's rate table, in ms, for the effective rates
// (4 x R + key-scale number) 4, 5, 6 and 7; each further row of four rates
// takes half the time of the row before.
constexpr double kDatasheetAttack0To100Ms[4] = {2826.24, 2260.99, 1884.16, 1614.99};
constexpr double kDatasheetAttack10To90Ms[4] = {1482.75, 1186.20, 988.50, 847.29};
constexpr double kDatasheetDecay10To90Ms[4] = {8212.48, 6569.98, 5474.99, 4692.85};

double datasheetMs(const double (&row)[4], int rate) {
    return row[rate % 4] / (1 << (rate / 4 - 1));
}

// The datasheet tabulates ideal curves; the chip steps. Its attack is a
// truncated exponential of 35 steps from silence where the ideal curve takes
// about 34.3, and 19 steps from 10 % to 90 % where the ideal one takes 18; the
// first step comes anywhere within one step of the key-on.
constexpr double kAttack0To100Tolerance = 0.05;
constexpr double kAttack10To90Tolerance = 0.09;
constexpr double kDecayTolerance = 0.05;

double msOf(size_t samples) {
    return samples * 1000.0 / kRateHz;
}

// The crest level at full volume, as the DAC reproduces it.
int fullCrest() {
    static const int full = test::windowPeaks(test::play(test::crestVoice(), 64), kWindow).back();
    return full;
}

// A rate under test, on a power-of-two F-number so that the wave period is a
// whole number of samples with a sample on each crest. The key-scale number
// is block x 2 + F-number bit 9 (bit 8 with note select); it is added to
// 4 x R with KSR and a quarter of it without.
struct RateCase {
    int registerRate;
    bool keyScaleRate;
    bool noteSelect;
    int block;
    int fNumber;
    int effectiveRate;  // by the datasheet's rule, worked out by hand

    size_t periodSamples() const { return (size_t(1) << 20) / (size_t(fNumber) << block); }
};

std::ostream& operator<<(std::ostream& os, const RateCase& c) {
    return os << "R=" << c.registerRate << " KSR=" << c.keyScaleRate << " NTS=" << c.noteSelect
              << " block " << c.block << " F=" << c.fNumber << ": rate " << c.effectiveRate;
}

test::Voice rateVoice(const RateCase& c) {
    test::Voice voice = test::crestVoice();
    voice.fNumber = c.fNumber;
    voice.block = c.block;
    voice.carrier.keyScaleRate = c.keyScaleRate;
    return voice;
}

// The crest level of each wave period.
std::vector<int> levelTrace(opl2::Chip& chip, const RateCase& c, double ms) {
    return test::windowPeaks(test::render(chip, size_t(ms * kRateHz / 1000)), c.periodSamples());
}

// The sample at the end of the first period whose level satisfies `reached`;
// the end of the trace if none does.
template <typename Predicate>
size_t firstPeriodEnd(const std::vector<int>& levels, const RateCase& c, Predicate reached) {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (reached(levels[i])) return (i + 1) * c.periodSamples();
    }
    return levels.size() * c.periodSamples();
}

opl2::Chip rateChip(const RateCase& c) {
    opl2::Chip chip = test::playerReadyChip();
    chip.write(0x08, c.noteSelect ? 0x40 : 0x00);
    return chip;
}

class AttackTime : public testing::TestWithParam<RateCase> {};

TEST_P(AttackTime, MatchesTheDatasheet) {
    const RateCase c = GetParam();
    test::Voice voice = rateVoice(c);
    voice.carrier.attackRate = c.registerRate;
    opl2::Chip chip = rateChip(c);
    test::program(chip, 0, voice);
    test::keyOn(chip, 0, voice);
    const double expected0To100 = datasheetMs(kDatasheetAttack0To100Ms, c.effectiveRate);
    const double expected10To90 = datasheetMs(kDatasheetAttack10To90Ms, c.effectiveRate);
    const auto levels = levelTrace(chip, c, expected0To100 * 1.5);
    const int full = fullCrest();
    const size_t at100 = firstPeriodEnd(levels, c, [&](int p) { return p >= full; });
    const size_t at10 = firstPeriodEnd(levels, c, [&](int p) { return p >= full / 10; });
    const size_t at90 = firstPeriodEnd(levels, c, [&](int p) { return p >= full * 9 / 10; });
    EXPECT_NEAR(msOf(at100), expected0To100, expected0To100 * kAttack0To100Tolerance) << c;
    EXPECT_NEAR(msOf(at90 - at10), expected10To90, expected10To90 * kAttack10To90Tolerance) << c;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, AttackTime,
    testing::Values(RateCase{1, false, false, 1, 512, 4}, RateCase{1, true, false, 6, 512, 17},
                    RateCase{3, false, false, 7, 512, 15}, RateCase{2, false, false, 1, 512, 8},
                    RateCase{2, true, false, 7, 256, 22}, RateCase{2, true, true, 7, 256, 23},
                    RateCase{6, false, false, 7, 512, 27}, RateCase{9, false, false, 7, 512, 39}));

class DecayTime : public testing::TestWithParam<RateCase> {};

// From 90 % of the level down to 10 %, with the sustain level at the bottom.
TEST_P(DecayTime, MatchesTheDatasheet) {
    const RateCase c = GetParam();
    test::Voice voice = rateVoice(c);
    voice.carrier.decayRate = c.registerRate;
    voice.carrier.sustainLevel = 15;
    opl2::Chip chip = rateChip(c);
    test::program(chip, 0, voice);
    test::keyOn(chip, 0, voice);
    const double expected = datasheetMs(kDatasheetDecay10To90Ms, c.effectiveRate);
    const auto levels = levelTrace(chip, c, expected * 1.5);
    const int full = fullCrest();
    const size_t at90 = firstPeriodEnd(levels, c, [&](int p) { return p <= full * 9 / 10; });
    const size_t at10 = firstPeriodEnd(levels, c, [&](int p) { return p <= full / 10; });
    EXPECT_NEAR(msOf(at10 - at90), expected, expected * kDecayTolerance) << c;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, DecayTime,
    testing::Values(RateCase{1, false, false, 1, 512, 4}, RateCase{1, false, false, 7, 512, 7},
                    RateCase{4, false, false, 7, 512, 19}, RateCase{2, true, false, 7, 256, 22},
                    RateCase{3, true, false, 6, 512, 25}, RateCase{7, false, false, 7, 512, 31},
                    RateCase{9, false, false, 7, 512, 39},
                    // F-number 256: bit 8 set, bit 9 clear, so the
                    // note-select bit alone moves the rate.
                    RateCase{4, true, false, 7, 256, 30}, RateCase{4, true, true, 7, 256, 31}));

// Release runs on the decay table, from the key-off.
TEST(ReleaseTime, MatchesTheDatasheetsDecayColumn) {
    const RateCase c{4, false, false, 7, 512, 19};
    test::Voice voice = rateVoice(c);
    voice.carrier.releaseRate = c.registerRate;
    opl2::Chip chip = rateChip(c);
    test::program(chip, 0, voice);
    test::keyOn(chip, 0, voice);
    test::render(chip, 1000);
    test::keyOff(chip, 0, voice);
    const double expected = datasheetMs(kDatasheetDecay10To90Ms, c.effectiveRate);
    const auto levels = levelTrace(chip, c, expected * 1.5);
    const int full = fullCrest();
    const size_t at90 = firstPeriodEnd(levels, c, [&](int p) { return p <= full * 9 / 10; });
    const size_t at10 = firstPeriodEnd(levels, c, [&](int p) { return p <= full / 10; });
    EXPECT_NEAR(msOf(at10 - at90), expected, expected * kDecayTolerance);
}

// Rate 15 attacks at once: the first wave period after the key-on is at full
// level. Rate 0 never moves: no attack ever starts, a decay or release never
// falls.
TEST(EnvelopeRates, FifteenIsImmediateAndZeroNeverMoves) {
    test::Voice instant = test::crestVoice();
    EXPECT_EQ(test::windowPeaks(test::play(instant, kWindow), kWindow)[0], fullCrest());

    test::Voice neverStarts = test::crestVoice();
    neverStarts.carrier.attackRate = 0;
    const auto silent = test::windowPeaks(test::play(neverStarts, 100000), kWindow);
    EXPECT_LE(*std::max_element(silent.begin(), silent.end()), kSilence);

    test::Voice holds = test::crestVoice();
    holds.carrier.decayRate = 0;
    holds.carrier.sustainLevel = 15;
    holds.carrier.releaseRate = 0;
    opl2::Chip chip = test::playerReadyChip();
    test::program(chip, 0, holds);
    test::keyOn(chip, 0, holds);
    test::render(chip, 100000);
    test::keyOff(chip, 0, holds);
    test::render(chip, 100000);
    EXPECT_EQ(test::windowPeaks(test::render(chip, kWindow), kWindow)[0], fullCrest());
}

struct SustainCase {
    int sustainLevel;
    double expectedDb;  // 3 dB a step; 15 means 93 dB
};

std::ostream& operator<<(std::ostream& os, const SustainCase& c) {
    return os << "SL " << c.sustainLevel;
}

class SustainLevel : public testing::TestWithParam<SustainCase> {};

// A sustained envelope decays to the sustain level and holds there while keyed.
TEST_P(SustainLevel, DecayStopsAtTheLevel) {
    const SustainCase c = GetParam();
    test::Voice voice = test::crestVoice();
    voice.carrier.decayRate = 10;
    voice.carrier.sustainLevel = c.sustainLevel;
    const auto peaks = test::windowPeaks(test::play(voice, 100000), kWindow);
    const int settled = peaks[peaks.size() / 2];
    EXPECT_EQ(peaks.back(), settled) << "the level moved after the decay";
    if (c.sustainLevel == 15) {
        EXPECT_LE(settled, kSilence);
    } else {
        EXPECT_NEAR(test::dB(double(fullCrest()) / settled), c.expectedDb, 0.02 * c.expectedDb);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SustainLevel,
                         testing::Values(SustainCase{1, 3}, SustainCase{4, 12}, SustainCase{7, 21},
                                         SustainCase{10, 30}, SustainCase{14, 42},
                                         SustainCase{15, 93}));

// Without the sustain bit the envelope does not hold at the sustain level: it
// goes on falling at the release rate while the key is still on.
TEST(PercussiveEnvelope, FallsThroughTheSustainLevelWhileKeyed) {
    test::Voice voice = test::crestVoice();
    voice.carrier.decayRate = 10;
    voice.carrier.sustainLevel = 2;
    voice.carrier.releaseRate = 8;
    voice.carrier.sustained = false;
    const auto percussive = test::windowPeaks(test::play(voice, 30000), kWindow);
    voice.carrier.sustained = true;
    const auto sustained = test::windowPeaks(test::play(voice, 30000), kWindow);
    const double sustainDb = 6;
    EXPECT_NEAR(test::dB(double(fullCrest()) / sustained.back()), sustainDb, 0.2);
    EXPECT_LE(percussive.back(), kSilence);
    // Both decay alike until the sustain level is reached.
    EXPECT_TRUE(std::equal(percussive.begin(), percussive.begin() + 3, sustained.begin()));
}

// A note retriggered while at full level starts an attack at level 0. On the
// die such an attack ends in the next sample whatever its rate: with the
// slowest attack rate (no step for 2048 samples) the decay still starts at
// once. (Retriggered after a key-off of one sample: the key-off sample takes
// no release step, so the level is still 0.)
TEST(AttackAtZero, EndsInTheNextSampleWhateverItsRate) {
    opl2::Chip chip = test::playerReadyChip();
    const test::Voice voice = test::crestVoice();  // AR 15, SL 0: held at full
    test::program(chip, 0, voice);
    test::keyOn(chip, 0, voice);
    test::render(chip, 3000);
    ASSERT_EQ(test::windowPeaks(test::render(chip, kWindow), kWindow)[0], fullCrest());
    const uint8_t carrier = test::kSlotOffset[0] + 3;
    chip.write(0x60 + carrier, 0x1A);  // AR 1, DR 10
    chip.write(0x80 + carrier, 0xF0);  // SL 15: decay all the way
    test::render(chip, 2);
    test::keyOff(chip, 0, voice);
    test::render(chip, 1);
    test::keyOn(chip, 0, voice);
    const auto peaks = test::windowPeaks(test::render(chip, 256), kWindow);
    EXPECT_LT(peaks.back(), fullCrest() / 2);
}

}  // namespace
