// Frequency modulation inside a channel: the connection bit, feedback, and the
// modulator reaching the carrier in the same sample.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/opl2/measure.h"
#include "tests/opl2/voice.h"

namespace {

constexpr double kRateHz = opl2::Chip::kSampleRateHz;
constexpr size_t kSecond = 49716;

double pitchHz(const test::Voice& voice) {
    return voice.fNumber * 49716 / std::pow(2.0, 20 - voice.block);
}

// A carrier at the note and a loud modulator at three times the note.
test::Voice pairVoice(bool additive) {
    test::Voice voice;
    voice.additive = additive;
    voice.modulator = test::Slot{.multiple = 3, .totalLevel = 8};
    return voice;
}

// Additive: both slots are heard, the modulator's tone at 3f as loud as the
// carrier's at f (less its 6 dB). FM: only the carrier is heard, its phase
// swung at 3f, which puts its partials at |1 + 3n| f - never at 3f.
TEST(Connection, AdditiveHearsBothSlotsFmOnlyTheCarrier) {
    for (bool additive : {true, false}) {
        const test::Voice voice = pairVoice(additive);
        const auto samples = test::toDouble(test::play(voice, kSecond));
        const double f = pitchHz(voice);
        const double relativeDb = 10 * std::log10(test::tonePower(samples, 3 * f, kRateHz) /
                                                  test::tonePower(samples, f, kRateHz));
        if (additive) {
            EXPECT_NEAR(relativeDb, -6, 0.5);
        } else {
            EXPECT_LT(relativeDb, -60);
            EXPECT_GT(test::tonePower(samples, 4 * f, kRateHz),
                      test::tonePower(samples, f, kRateHz) / 100)
                << "no sideband at 4f: the carrier is not modulated";
        }
    }
}

// The modulator alone (additive, carrier silent): with feedback 0 a pure sine,
// with more feedback ever more of its second harmonic - up to 5; beyond, the
// self-modulation turns towards noise.
TEST(Feedback, AddsHarmonicsToTheModulatorAsItRises) {
    double lastHarmonicDb = -1000;
    for (int feedback : {0, 1, 2, 3, 4, 5}) {
        test::Voice voice;
        voice.modulator = test::Slot{};
        voice.carrier = test::kSilentSlot;
        voice.feedback = feedback;
        const auto samples = test::toDouble(test::play(voice, kSecond));
        const double f = pitchHz(voice);
        const double harmonicDb = 10 * std::log10(test::tonePower(samples, 2 * f, kRateHz) /
                                                  test::tonePower(samples, f, kRateHz));
        if (feedback == 0) {
            EXPECT_LT(harmonicDb, -60);
        }
        EXPECT_GT(harmonicDb, lastHarmonicDb) << "feedback " << feedback;
        lastHarmonicDb = harmonicDb;
    }
    EXPECT_GT(lastHarmonicDb, -20);
}

// The carrier hears the modulator's output of the same sample. With F-number
// 0 no phase moves, so each slot's output is constant. The modulator's level
// (written as an operator register, taken a sample late) shows in the
// additive sum and in the FM carrier in the same sample (kOutputDelaySamples
// later in the output).
TEST(ModulatorPath, ReachesTheCarrierInTheSameSample) {
    constexpr size_t kDelay = opl2::Chip::kOutputDelaySamples;
    for (bool additive : {true, false}) {
        test::Voice voice;
        voice.fNumber = 0;
        voice.additive = additive;
        voice.modulator = test::Slot{.totalLevel = 63};
        opl2::Chip chip = test::playerReadyChip();
        test::program(chip, 0, voice);
        test::keyOn(chip, 0, voice);
        const int16_t before = test::render(chip, 100).back();
        chip.write(0x40, 0);  // the modulator to full level
        const auto after = test::render(chip, 100);
        ASSERT_NE(after.back(), before) << "additive " << additive;
        EXPECT_EQ(after[kDelay], before) << "additive " << additive;
        EXPECT_EQ(after[kDelay + 1], after.back()) << "additive " << additive;
    }
}

}  // namespace
