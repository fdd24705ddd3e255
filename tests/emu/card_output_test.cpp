#include "pc/emu/card_output.h"

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "pc/emu/opl2_chip.h"
#include "pc/emu/ports.h"

namespace {

constexpr double kRateHz = emu::kOplSampleRateHz;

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
    emu::CardOutput card(kRateHz);
    card.process(s.data(), s.size());
    size_t oneSecond = static_cast<size_t>(kRateHz);
    EXPECT_NEAR(mean(s.data() + oneSecond, s.size() - oneSecond), 0, 15);
}

TEST(CardOutput, KeepsTheLevelOfTheLowestNotes) {
    for (double hz : {40.0, 100.0, 1000.0}) {
        auto s = tone(hz, 10000, 0, 2);
        emu::CardOutput card(kRateHz);
        card.process(s.data(), s.size());
        size_t settled = s.size() / 2;
        EXPECT_GT(peak(s.data() + settled, s.size() - settled), 0.99 * 10000) << hz << " Hz";
    }
}

TEST(CardOutput, ContinuesAcrossCallsAsInOne) {
    auto whole = tone(60, 20000, 3000, 0.5);
    auto split = whole;
    emu::CardOutput a(kRateHz), b(kRateHz);
    a.process(whole.data(), whole.size());
    b.process(split.data(), 1000);
    b.process(split.data() + 1000, split.size() - 1000);
    EXPECT_EQ(whole, split);
}

TEST(CardOutput, HoldsAFullScaleStepToTheSixteenBitRange) {
    // Each step overshoots by about 20 before the capacitor's charge is held.
    std::vector<int16_t> rising = {-32768, 32767}, falling = {32767, -32768};
    emu::CardOutput a(kRateHz), b(kRateHz);
    a.process(rising.data(), rising.size());
    b.process(falling.data(), falling.size());
    EXPECT_EQ(rising[1], 32767);
    EXPECT_EQ(falling[1], -32768);
}

}  // namespace

namespace {

struct BusWrite {
    emu::Time at;
    uint8_t reg, value;
};

// A note set up and keyed on at odd moments; the tests below go on from it.
std::vector<BusWrite> noteThen(std::initializer_list<BusWrite> more) {
    std::vector<BusWrite> writes = {{1000, 0x20, 0x01}, {1000, 0x23, 0x01}, {1300, 0x43, 0x00},
                                    {1300, 0x63, 0xF0}, {1301, 0x83, 0x0F}, {2900, 0xA0, 0x98},
                                    {5000, 0xB0, 0x31}};
    writes.insert(writes.end(), more);
    return writes;
}

void busWrite(emu::Adlib& card, const BusWrite& w) {
    card.write(emu::kAdlibIndexPort, w.reg, w.at - 105);  // the address strobe first
    card.write(emu::kAdlibDataPort, w.value, w.at);
}

// The card hands out what its output stage makes of the chip's samples, or
// the chip's own when asked: a note written at odd moments, both ways.
std::vector<int16_t> cardSound(bool raw) {
    emu::Adlib card(emu::makeOpl2Chip());
    card.keepSamples(true);
    card.rawChipOutput(raw);
    std::vector<int16_t> taken;
    for (const BusWrite& w : noteThen({{400000, 0xB0, 0x11}, {700001, 0xB0, 0x31}})) {
        busWrite(card, w);
        card.takeSamples(w.at + 77, taken);
    }
    card.takeSamples(emu::kCrystalHz, taken);
    return taken;
}

TEST(Adlib, HandsOutTheCardsOutputStageOrTheChipsRawSamples) {
    const std::vector<int16_t> raw = cardSound(true);
    std::vector<int16_t> filtered = raw;
    emu::CardOutput(emu::kOplSampleRateHz).process(filtered.data(), filtered.size());
    // The chip's leading samples (the period before the bus's first, its
    // output's delay) are not the card's.
    EXPECT_EQ(raw.size(), size_t(emu::kCrystalHz / emu::kOplSamplePeriod) -
                              emu::makeOpl2Chip()->leadingSamples());
    EXPECT_EQ(cardSound(false), filtered);
    EXPECT_NE(filtered, raw);
}

// A fade begun while the program runs on hears what it still writes: the
// card's samples to the fade's start as they are, then the next 5 ms as the
// chip plays them, with a new note keyed in them, faded; silence after.
constexpr emu::Time kNoteOff = 60000;
constexpr emu::Time kNewNote = kNoteOff + emu::fromMilliseconds(2);

std::vector<int16_t> noteKeyedInTheFade(emu::Adlib& card, emu::Time fadeAt, bool newNote) {
    card.keepSamples(true);
    std::vector<int16_t> taken;
    for (const BusWrite& w :
         noteThen({{kNoteOff, 0xB0, 0x11}, {kNewNote, 0xA0, 0x40}, {kNewNote, 0xB0, 0x32}})) {
        if (w.at == kNewNote && !newNote) break;
        if (fadeAt && w.at > fadeAt) card.fadeFrom(fadeAt);
        busWrite(card, w);
    }
    const emu::Time end = kNoteOff + emu::fromMilliseconds(20);
    if (fadeAt) {
        card.fadeFrom(fadeAt);
        card.takeFadeOut(end, taken);
    } else {
        card.takeSamples(end, taken);
    }
    return taken;
}

TEST(Adlib, AFadeBegunMidRunHearsTheWritesMadeInIt) {
    const emu::Time fadeAt = kNoteOff + emu::fromMilliseconds(1);
    // Less the chip's leading samples.
    const size_t start =
        size_t(fadeAt / emu::kOplSamplePeriod) - emu::makeOpl2Chip()->leadingSamples();
    const size_t n = emu::Adlib::kFadeOutSamples;
    for (const bool newNote : {true, false}) {
        emu::Adlib played(emu::makeOpl2Chip()), faded(emu::makeOpl2Chip());
        const std::vector<int16_t> song = noteKeyedInTheFade(played, 0, newNote);
        const std::vector<int16_t> out = noteKeyedInTheFade(faded, fadeAt, newNote);
        ASSERT_EQ(out.size(), start + n);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + ptrdiff_t(start), song.begin()));
        std::vector<int16_t> want(song.begin() + ptrdiff_t(start),
                                  song.begin() + ptrdiff_t(start + n));
        emu::fadeOut(want.data(), want.size());
        EXPECT_EQ(std::vector<int16_t>(out.begin() + ptrdiff_t(start), out.end()), want)
            << "new note " << newNote;
        EXPECT_EQ(out.back(), 0);
        EXPECT_TRUE(faded.fadeOver());
    }
    // The note keyed in the fade is heard in it.
    emu::Adlib with(emu::makeOpl2Chip()), without(emu::makeOpl2Chip());
    EXPECT_NE(noteKeyedInTheFade(with, fadeAt, true), noteKeyedInTheFade(without, fadeAt, false));
}

}  // namespace
