#include "audio/card_output.h"

#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace {

constexpr double kRateHz = opl2::Chip::kSampleRateHz;

// A tone of `hz` at `amplitude` on top of `offset`, `seconds` long.
std::vector<int16_t> tone(double hz, double amplitude, double offset, double seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * kRateHz));
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<int16_t>(lround(offset + amplitude * sin(2 * M_PI * hz * i / kRateHz)));
    return s;
}

double mean(const int16_t* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; i++) sum += s[i];
    return sum / n;
}

double peak(const int16_t* s, size_t n) {
    double p = 0;
    for (size_t i = 0; i < n; i++) p = fmax(p, fabs(s[i]));
    return p;
}

TEST(CardOutput, RemovesTheChipsOffsetWithinASecond) {
    auto s = tone(440, 8000, 1300, 3);
    audio::CardOutput card(kRateHz);
    card.process(s.data(), s.size());
    size_t oneSecond = static_cast<size_t>(kRateHz);
    EXPECT_NEAR(mean(s.data() + oneSecond, s.size() - oneSecond), 0, 15);
}

TEST(CardOutput, KeepsTheLevelOfTheLowestNotes) {
    for (double hz : {40.0, 100.0, 1000.0}) {
        auto s = tone(hz, 10000, 0, 2);
        audio::CardOutput card(kRateHz);
        card.process(s.data(), s.size());
        size_t settled = s.size() / 2;
        EXPECT_GT(peak(s.data() + settled, s.size() - settled), 0.99 * 10000) << hz << " Hz";
    }
}

TEST(CardOutput, ContinuesAcrossCallsAsInOne) {
    auto whole = tone(60, 20000, 3000, 0.5);
    auto split = whole;
    audio::CardOutput a(kRateHz), b(kRateHz);
    a.process(whole.data(), whole.size());
    b.process(split.data(), 1000);
    b.process(split.data() + 1000, split.size() - 1000);
    EXPECT_EQ(whole, split);
}

TEST(CardOutput, HoldsAFullScaleStepToTheSixteenBitRange) {
    // Each step overshoots by about 20 before the capacitor's charge is held.
    std::vector<int16_t> rising = {-32768, 32767}, falling = {32767, -32768};
    audio::CardOutput a(kRateHz), b(kRateHz);
    a.process(rising.data(), rising.size());
    b.process(falling.data(), falling.size());
    EXPECT_EQ(rising[1], 32767);
    EXPECT_EQ(falling[1], -32768);
}

}  // namespace
