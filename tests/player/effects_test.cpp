// The effect commands, played through the sequencer: what each sends to the
// chip on the row tick and on the later ticks of its row.
#include <gtest/gtest.h>

#include "player/opl.h"
#include "tests/player/rig.h"
#include "tests/player/song_builder.h"

namespace {

using song::effect;
using song::Event;
using song::play;
using song::SongBuilder;
using test::operatorOffset;
using test::pitchesSent;
using test::SongRig;
using test::valuesOf;
using test::Writes;

int pitch(int note, int octave) {
    static const int kF[12] = {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647};
    return kF[note - 1] - 342 + 344 * octave;
}

// One pattern: channel 0 plays `rows` (event per row from row 0 on), the
// other channels are empty.
std::vector<uint8_t> channelZero(const std::vector<Event>& rows) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument).instrument(2, test::kAdditiveInstrument);
    b.track(0);
    song::Track& t = b.track(1);
    for (size_t row = 0; row < rows.size(); ++row) t.at(static_cast<uint8_t>(row), rows[row]);
    return b.build();
}

// Plays a song and keeps, for each of its first rows, the writes of the row
// tick and those of the five ticks after it.
struct RowWrites {
    Writes rowTick, later;
};

std::vector<RowWrites> playRows(SongRig& rig, int rows, int mode = 1) {
    std::vector<RowWrites> out;
    rig.run([&] {
        rig.init(static_cast<uint8_t>(mode));
        rig.ticks(5);
        for (int row = 0; row < rows; ++row) {
            RowWrites r;
            r.rowTick = rig.ticks(1);
            r.later = rig.ticks(5);
            out.push_back(r);
        }
    });
    return out;
}

struct ArpeggioCase {
    uint8_t note, octave, param;
    std::vector<int> laterPitches;
};

class Arpeggio : public testing::TestWithParam<ArpeggioCase> {};

TEST_P(Arpeggio, PlaysNoteTensAndUnitsInTurnOnTheLaterTicks) {
    const ArpeggioCase& c = GetParam();
    SongRig rig(channelZero({play(c.note, c.octave, 1, 0, c.param), effect(0, c.param)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(pitchesSent(rows[0].rowTick, 0), std::vector<int>{pitch(c.note, c.octave)});
    EXPECT_EQ(pitchesSent(rows[0].later, 0), c.laterPitches);
    // A new arpeggio row starts the cycle again from the plain note and sends
    // nothing itself.
    EXPECT_EQ(pitchesSent(rows[1].rowTick, 0), std::vector<int>{});
    EXPECT_EQ(pitchesSent(rows[1].later, 0), c.laterPitches);
}

INSTANTIATE_TEST_SUITE_P(
    Params, Arpeggio,
    testing::Values(
        // 10/4 = 1611, +3 = note 1 of octave 5 (1721), +7 = note 5 of octave 5 (1810)
        ArpeggioCase{10, 4, 37, {1611, 1721, 1810, 1611, 1721}},
        // +1 = note 1 of octave 8, held at note 12 of octave 7
        ArpeggioCase{12, 7, 10, {2713, 2713, 2713, 2713, 2713}},
        ArpeggioCase{3, 2, 5, {731, 731, 860, 731, 731}},
        ArpeggioCase{11, 3, 34, {1301, 1397, 1419, 1301, 1397}}));

TEST(Arpeggio, PlaysOnTopOfTheSlideOfTheNote) {
    SongRig rig(channelZero({play(10, 4, 1, 1, 5), effect(0, 37)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(int16_t{rig.voice(0).slide}, 30);
    EXPECT_EQ(pitchesSent(rows[1].later, 0), (std::vector<int>{1641, 1751, 1840, 1641, 1751}));
}

TEST(Arpeggio, WithParameterZeroSendsNothingButStillResetsTheCycle) {
    SongRig rig(channelZero({play(10, 4, 1, 0, 37), effect(0, 0), effect(0, 37)}));
    uint8_t stepBefore = 0, stepAfter = 0;
    rig.run([&] {
        rig.init();
        rig.ticks(5 + 6);
        stepBefore = rig.voice(0).arpStep;
        const Writes row1 = rig.ticks(6);
        stepAfter = rig.voice(0).arpStep;
        EXPECT_EQ(pitchesSent(row1, 0), std::vector<int>{});
        EXPECT_EQ(pitchesSent(rig.ticks(6), 0), (std::vector<int>{1611, 1721, 1810, 1611, 1721}));
    });
    EXPECT_EQ(stepBefore, 2);
    EXPECT_EQ(stepAfter, 0);
}

TEST(Arpeggio, ARowWithoutANoteKeepsThePitchOfTheLastTick) {
    SongRig rig(channelZero({play(10, 4, 1, 0, 37), effect(10, 0)}));
    const auto rows = playRows(rig, 3);
    EXPECT_EQ(pitchesSent(rows[0].later, 0).back(), 1721);
    for (int row : {1, 2}) {
        EXPECT_EQ(pitchesSent(rows[row].rowTick, 0), std::vector<int>{});
        EXPECT_EQ(pitchesSent(rows[row].later, 0), std::vector<int>{});
    }
}

struct SlideCase {
    const char* name;
    Event start;  // a note with a slide
    std::vector<int> rowTickPitches;
    std::vector<int> laterPitches;
    int slideAfterRow;
};

class Slide : public testing::TestWithParam<SlideCase> {};

TEST_P(Slide, StepsOnEveryTickAndHoldsThePitchInTheSpace) {
    const SlideCase& c = GetParam();
    SongRig rig(channelZero({c.start}));
    const auto rows = playRows(rig, 1);
    // The slide's own write comes before the note starts.
    EXPECT_EQ(pitchesSent(rows[0].rowTick, 0), c.rowTickPitches);
    EXPECT_EQ(pitchesSent(rows[0].later, 0), c.laterPitches);
    EXPECT_EQ(int16_t{rig.voice(0).slide}, c.slideAfterRow);
}

INSTANTIATE_TEST_SUITE_P(
    Slides, Slide,
    testing::Values(
        SlideCase{"Up", play(10, 4, 1, 1, 5), {1616, 1611}, {1621, 1626, 1631, 1636, 1641}, 30},
        SlideCase{"Down", play(10, 4, 1, 2, 5), {1606, 1611}, {1601, 1596, 1591, 1586, 1581}, -30},
        // 11/7 = 2677: +40 caps at 2713, and the slide keeps 36
        SlideCase{
            "UpToTheTop", play(11, 7, 1, 1, 40), {2713, 2677}, {2713, 2713, 2713, 2713, 2713}, 36},
        // 1/0 = 1: -20 stops at 0, and the slide keeps -1
        SlideCase{"DownToTheBottom", play(1, 0, 1, 2, 20), {0, 1}, {0, 0, 0, 0, 0}, -1}),
    [](const testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

TEST(Slide, ANewNoteStartsWithoutTheSlideOfTheLastOne) {
    SongRig rig(channelZero({play(10, 4, 1, 1, 5), play(10, 4, 1, 1, 5)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(pitchesSent(rows[1].rowTick, 0), (std::vector<int>{1616, 1611}));
    EXPECT_EQ(int16_t{rig.voice(0).slide}, 30);
}

TEST(Slide, UpAfterHittingTheBottomSendsTheStepItself) {
    SongRig rig(channelZero({play(1, 0, 1, 2, 20), effect(1, 7)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(pitchesSent(rows[1].rowTick, 0), std::vector<int>{7});
    EXPECT_EQ(pitchesSent(rows[1].later, 0), (std::vector<int>{14, 21, 28, 35, 42}));
}

struct PortaCase {
    const char* name;
    Event from, to;
    int rowTick;
    std::vector<int> later;
};

class TonePortamento : public testing::TestWithParam<PortaCase> {};

TEST_P(TonePortamento, GlidesToTheTargetAndStopsExactlyOnIt) {
    const PortaCase& c = GetParam();
    SongRig rig(channelZero({c.from, c.to, effect(10, 0)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(pitchesSent(rows[1].rowTick, 0), std::vector<int>{c.rowTick});
    EXPECT_EQ(pitchesSent(rows[1].later, 0), c.later);
    // The note stays; the slide is what takes the voice to the target.
    EXPECT_EQ(rig.voice(0).note, c.from.note);
    EXPECT_EQ(pitch(c.from.note, c.from.octave) + rig.voice(0).slide, c.later.back());
}

INSTANTIATE_TEST_SUITE_P(
    Glides, TonePortamento,
    testing::Values(
        // 9/4 = 1578 to 10/4 = 1611 by 25
        PortaCase{
            "Up", play(9, 4, 1), Event{10, 4, 0, 8, 25}, 1603, {1611, 1611, 1611, 1611, 1611}},
        PortaCase{
            "Down", play(10, 4, 1), Event{9, 4, 0, 8, 25}, 1586, {1578, 1578, 1578, 1578, 1578}},
        // a step far larger than the pitch itself: 21 down to 1 by 100
        PortaCase{"DownPastZero", play(2, 0, 1), Event{1, 0, 0, 8, 100}, 1, {1, 1, 1, 1, 1}},
        PortaCase{"UpInSmallSteps",
                  play(1, 4, 1),
                  Event{2, 4, 0, 8, 6},
                  1383,
                  {1389, 1395, 1397, 1397, 1397}}),
    [](const testing::TestParamInfo<PortaCase>& info) { return info.param.name; });

TEST(TonePortamento, WithoutANoteKeepsTheTargetAndGlidesOnAtTheLastStep) {
    SongRig rig(channelZero({play(9, 4, 1), Event{10, 4, 0, 8, 5}, effect(8, 0)}));
    const auto rows = playRows(rig, 3);
    EXPECT_EQ(pitchesSent(rows[1].rowTick, 0), std::vector<int>{1583});
    EXPECT_EQ(pitchesSent(rows[1].later, 0), (std::vector<int>{1588, 1593, 1598, 1603, 1608}));
    EXPECT_EQ(pitchesSent(rows[2].rowTick, 0), std::vector<int>{});
    EXPECT_EQ(pitchesSent(rows[2].later, 0), (std::vector<int>{1611, 1611, 1611, 1611, 1611}));
}

struct LevelsCase {
    uint8_t param;
    int carrierLevel, modulatorLevel;
};

class SetLevels : public testing::TestWithParam<LevelsCase> {};

TEST_P(SetLevels, ReplacesTheBaseLevelsOfTheNoteItStarts) {
    const LevelsCase& c = GetParam();
    SongRig rig(channelZero({play(5, 3, 1, 3, c.param)}));
    const auto rows = playRows(rig, 1);
    EXPECT_EQ(rig.state.carrierLevel[0], c.carrierLevel);
    EXPECT_EQ(rig.state.modulatorLevel[0], c.modulatorLevel);
    // The instrument's carrier byte is 45h: key-scale bits 01, level 5; its
    // modulator byte 8Ah. At full volume the levels go out as they stand.
    const Writes& w = rows[0].rowTick;
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[10], (test::RegWrite{0x43, 0x40 | (c.carrierLevel & 0x3F)}));
    EXPECT_EQ(w[11], (test::RegWrite{0x40, 0x80 | c.modulatorLevel}));
}

INSTANTIATE_TEST_SUITE_P(Params, SetLevels,
                         testing::Values(LevelsCase{95, 0, 28}, LevelsCase{40, 35, 10},
                                         LevelsCase{7, 5, 14}, LevelsCase{0, 5, 10},
                                         // tens 12: 84 XOR 63 = 107, of which 43 counts
                                         LevelsCase{120, 107, 10}));

TEST(SetLevels, DoesNothingOnARowWithoutANoteOrWithoutAnInstrument) {
    SongRig rig(channelZero({play(5, 3, 1), effect(3, 95), Event{6, 3, 0, 3, 95}}));
    const auto rows = playRows(rig, 3);
    EXPECT_EQ(rig.state.carrierLevel[0], 5);
    EXPECT_EQ(rig.state.modulatorLevel[0], 10);
    EXPECT_EQ(rows[2].rowTick, Writes{});
}

struct VolumeCase {
    uint8_t param;
    int volume;
    int carrierWrite;
};

class SetVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(SetVolume, SetsTheChannelVolumeAtMostFull) {
    const VolumeCase& c = GetParam();
    SongRig rig(channelZero({play(5, 3, 1), effect(4, c.param)}));
    const auto rows = playRows(rig, 2);
    EXPECT_EQ(rig.voice(0).volume, c.volume);
    // The row's own volume update (no note), then the command's.
    EXPECT_EQ(valuesOf(rows[1].rowTick, 0x43), (std::vector<int>{0x45, c.carrierWrite}));
}

INSTANTIATE_TEST_SUITE_P(Params, SetVolume,
                         testing::Values(
                             // curve 51: 12 more than the base level 5
                             VolumeCase{40, 40, 0x40 | 17}, VolumeCase{0, 0, 0x40 | 63},
                             VolumeCase{63, 63, 0x45},
                             // above 63 is full volume
                             VolumeCase{64, 63, 0x45}, VolumeCase{127, 63, 0x45}));

struct ExtendedVolumeCase {
    uint8_t startVolume, param;
    int afterRowTick, afterRow;
};

class ExtendedVolume : public testing::TestWithParam<ExtendedVolumeCase> {};

TEST_P(ExtendedVolume, MovesTheVolumeOnTheRowTickAndForTensTwoAndThreeOnEveryTick) {
    const ExtendedVolumeCase& c = GetParam();
    SongRig rig(channelZero({play(5, 3, 1, 4, c.startVolume), effect(9, c.param)}));
    int afterRowTick = -1;
    rig.run([&] {
        rig.init();
        rig.ticks(5 + 6 + 1);
        afterRowTick = rig.voice(0).volume;
        rig.ticks(5);
    });
    EXPECT_EQ(afterRowTick, c.afterRowTick);
    EXPECT_EQ(rig.voice(0).volume, c.afterRow);
}

INSTANTIATE_TEST_SUITE_P(
    Params, ExtendedVolume,
    testing::Values(ExtendedVolumeCase{63, 32, 61, 51}, ExtendedVolumeCase{63, 52, 61, 61},
                    ExtendedVolumeCase{50, 22, 52, 62}, ExtendedVolumeCase{60, 22, 62, 63},
                    ExtendedVolumeCase{50, 42, 52, 52}, ExtendedVolumeCase{3, 35, 0, 0},
                    ExtendedVolumeCase{20, 30, 20, 20}));

TEST(ExtendedVolume, ScalesTheChannelsOwnInstrumentWhateverTheLastEvent) {
    // Channel 1's event with instrument 2 comes after channel 0's volume slide
    // on the same row; the slide's later ticks still use instrument 1.
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 2, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument).instrument(2, test::kAdditiveInstrument);
    b.track(0);
    b.track(1).at(0, play(5, 3, 1)).at(1, effect(9, 32));
    b.track(2).at(1, play(6, 3, 2));
    SongRig rig(b.build());
    const auto rows = playRows(rig, 2);
    const std::vector<int> carrier = valuesOf(rows[1].later, 0x43);
    ASSERT_EQ(carrier.size(), 5u);
    for (int v : carrier) EXPECT_EQ(v & 0xC0, 0x40) << "instrument 1's key-scale bits";
    EXPECT_EQ(valuesOf(rows[1].later, 0x40), std::vector<int>(5, 0x8A)) << "FM: the base level";
}

TEST(ExtendedDepth, SetsAndClearsTheDepthBitsAndSendsTheWholeShadow) {
    SongRig rig(channelZero({effect(9, 5), effect(9, 11), effect(9, 0), effect(9, 10)}));
    const auto rows = playRows(rig, 4);
    const int sent[] = {0x80, 0xC0, 0x40, 0x00};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(valuesOf(rows[row].rowTick, 0xBD), std::vector<int>{sent[row]}) << row;
        EXPECT_EQ(rows[row].later, Writes{}) << row;
    }
}

class ExtendedUnused : public testing::TestWithParam<uint8_t> {};

TEST_P(ExtendedUnused, DoesNothing) {
    SongRig rig(channelZero({play(5, 3, 1), effect(9, GetParam())}));
    const auto rows = playRows(rig, 2);
    // The row's volume update alone, and nothing on the later ticks.
    EXPECT_EQ(rows[1].rowTick.size(), 2u);
    EXPECT_EQ(valuesOf(rows[1].rowTick, 0xBD), std::vector<int>{});
    EXPECT_EQ(rows[1].later, Writes{});
    EXPECT_EQ(rig.voice(0).volume, 63);
}

INSTANTIATE_TEST_SUITE_P(Params, ExtendedUnused, testing::Values(60, 99, 100, 105, 127));

struct BreakCase {
    uint8_t param;
    int row;
};

class PatternBreak : public testing::TestWithParam<BreakCase> {};

TEST_P(PatternBreak, ContinuesAtTheRowOfItsLowSixBitsInTheNextOrder) {
    SongBuilder b;
    b.orders({0, 0, 0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).track(0);
    b.track(1).at(0, effect(6, GetParam().param));
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(6);
    });
    EXPECT_EQ(rig.state.orderPos, 1);
    EXPECT_EQ(rig.state.row, GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Params, PatternBreak,
                         testing::Values(BreakCase{16, 16}, BreakCase{63, 63}, BreakCase{64, 0},
                                         BreakCase{70, 6}, BreakCase{127, 63}));

TEST(SetSpeed, MakesThisRowAndEveryLaterOneLastThatManyTicks) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 2, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, effect(7, 3));
    b.track(2).at(1, play(5, 3, 1)).at(2, play(6, 3, 1));
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(6);
        EXPECT_EQ(rig.ticks(2), Writes{});
        EXPECT_EQ(pitchesSent(rig.ticks(1), 1), std::vector<int>{pitch(5, 3)});
        EXPECT_EQ(rig.ticks(2), Writes{});
        EXPECT_EQ(pitchesSent(rig.ticks(1), 1), std::vector<int>{pitch(6, 3)});
    });
    EXPECT_EQ(rig.state.speed, 3);
}

struct TempoCase {
    const char* name;
    uint8_t mode, param;
    int divisor;  // -1: no divisor written
};

class Tempo : public testing::TestWithParam<TempoCase> {};

TEST_P(Tempo, SetsTheTimerRateInHertzOrItsSlowestRate) {
    const TempoCase& c = GetParam();
    SongRig rig(channelZero({effect(7, c.param)}));
    uint64_t writesBefore = 0;
    rig.run([&] {
        rig.init(c.mode);
        // The test makes the ticks itself: no timer interrupt may add its own.
        pc::cli();
        writesBefore = rig.portWrites(0x40);
        rig.ticks(6);
        pc::sti();
    });
    const uint64_t written = rig.portWrites(0x40) - writesBefore;
    EXPECT_EQ(rig.portWrites(0x43), 0u);
    if (c.divisor < 0) {
        EXPECT_EQ(written, 0u);
    } else {
        EXPECT_EQ(written, 2u);
        EXPECT_EQ(rig.machine().pit().programmedCount(), c.divisor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Params, Tempo,
    testing::Values(TempoCase{"FiftyHertz", 0, 50, 23863},
                    TempoCase{"ThirtyTwoHertz", 0, 32, 37286}, TempoCase{"Highest", 0, 127, 9395},
                    TempoCase{"Zero", 0, 0, 0xFFFF}, TempoCase{"OtherTimerMode", 2, 100, 11931},
                    TempoCase{"PollingLeavesTheRate", 1, 50, -1},
                    TempoCase{"PollingZero", 1, 0, 0xFFFF}),
    [](const testing::TestParamInfo<TempoCase>& info) { return info.param.name; });

}  // namespace
