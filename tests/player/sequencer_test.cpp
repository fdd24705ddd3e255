// The row sequencer and the track table: timing, packed items and stretches,
// the event's effect on the voice, jumps, skip-ahead and the order wrap.
#include "player/sequencer.h"

#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

#include "player/handle.h"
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
using test::Writes;

constexpr int kStartSpeed = 6;

// Ticks from playerInit to just before the row tick of (order, row), at the
// start speed and with no jump on the way.
int ticksBefore(int order, int row) {
    return kStartSpeed - 1 + kStartSpeed * (64 * order + row);
}

// The pitch of note n in octave o, from the F-number table of the format.
int pitch(int note, int octave) {
    static const int kF[12] = {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647};
    return kF[note - 1] - 342 + 344 * octave;
}

// Writes that only touch channel c's registers.
Writes channelWrites(const Writes& writes, int c) {
    const int op = operatorOffset(c);
    Writes out;
    for (const auto& w : writes) {
        const bool channelReg = w.reg == 0xA0 + c || w.reg == 0xB0 + c || w.reg == 0xC0 + c;
        const int group = w.reg & 0xE0;
        const bool operatorReg = group >= 0x20 && group != 0xA0 && group != 0xC0 &&
                                 (w.reg - group == op || w.reg - group == op + 3);
        if (channelReg || operatorReg) out.push_back(w);
    }
    return out;
}

// The two level writes of applyVolume on channel c.
bool onlyLevelWrites(const Writes& writes, int c) {
    const int op = operatorOffset(c);
    return writes.size() == 2 && writes[0].reg == 0x43 + op && writes[1].reg == 0x40 + op;
}

TEST(PlayerInit, ClearsTheStateAndRecordsWhereEachTrackBegins) {
    SongBuilder b;
    b.orders({0}).pattern(0, {5, 3, 7, 9, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);  // record 0: one stretch of 64 rows
    b.track(5).at(0, play(1, 4, 1));
    song::Track& overshoot = b.track(3);  // record 2: from 60 rows by 8
    for (uint8_t row = 0; row < 60; ++row) overshoot.at(row, play(1 + row % 12, 3, 1));
    overshoot.stretchByte(60, 0x88);
    b.track(600).at(0, play(2, 4, 1));   // record 3: no such track number
    b.track(5).at(3, play(2, 4, 1));     // record 4: the later record of a number wins
    song::Track& zeroRows = b.track(7);  // record 5: 63 events, 80h (no rows), the 64th
    for (uint8_t row = 0; row < 63; ++row) zeroRows.at(row, play(1 + row % 12, 4, 1));
    zeroRows.stretchByte(63, 0x80).at(63, play(4, 4, 1));
    b.track(9);  // record 6
    SongRig rig(b.build());
    rig.run([&] { rig.init(); });

    const std::pair<int, int> defined[] = {{0, 0}, {3, 2}, {5, 4}, {7, 5}, {9, 6}};
    int nonzero = 0;
    for (int t = 0; t < 576; ++t) nonzero += rig.state.trackPtr[t] != 0;
    EXPECT_EQ(nonzero, 5);
    for (const auto& [track, record] : defined) {
        EXPECT_EQ(rig.state.trackPtr[track], b.itemsStart(record)) << "track " << track;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rig.state);
    for (size_t i = offsetof(PlayerState, chanPtr); i < sizeof(PlayerState); ++i) {
        const bool six = i == offsetof(PlayerState, tickCount) || i == offsetof(PlayerState, speed);
        EXPECT_EQ(bytes[i], six ? 6 : 0) << "state byte " << i;
    }
}

TEST(PlayerInit, LeavesATrackThatRunsPastTheImageUndefined) {
    SongBuilder b;
    b.orders({0}).pattern(0, {9, 1, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1));
    // A filler of zero-row stretches puts the last record 8 bytes before the
    // end: its number and two events, 2 of its 64 rows.
    const uint16_t fillerItems = static_cast<uint16_t>(b.recordsEnd() + 2);
    const uint16_t lastRecord = song::kImageBytes - 8;
    b.track(2).raw(std::vector<uint8_t>(lastRecord - fillerItems - 1, 0x80)).raw({0xC0});
    const auto e = song::eventBytes(play(5, 3, 1));
    b.track(9).raw({e[0], e[1], e[2], e[0], e[1], e[2]});
    ASSERT_EQ(b.recordsEnd(), song::kImageBytes);

    SongRig rig(b.build());
    Writes writes;
    rig.run([&] {
        rig.init();
        writes = rig.ticks(ticksBefore(1, 0));
    });
    EXPECT_EQ(rig.state.trackPtr[2], fillerItems);
    EXPECT_EQ(rig.state.trackPtr[9], 0);
    EXPECT_EQ(channelWrites(writes, 0), Writes{});
    EXPECT_EQ(pitchesSent(writes, 1), std::vector<int>{pitch(10, 4)});
}

struct UndefinedCase {
    const char* name;
    uint16_t track;
    bool noRecords;
};

class UndefinedTrack : public testing::TestWithParam<UndefinedCase> {};

TEST_P(UndefinedTrack, PlaysAsSilenceAndReadsNothing) {
    const UndefinedCase& c = GetParam();
    SongBuilder b;
    b.orders({0}).pattern(0, {c.track, 1, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1));
    if (c.noRecords) b.trackCount(0);
    std::vector<uint8_t> image = b.build();
    // The title, which nothing reads, made to look like notes: a channel read
    // from position 0 would play them.
    const auto e = song::eventBytes(play(5, 3, 1, 1, 9));
    for (size_t i = 0; i + 3 <= 48; i += 3) memcpy(&image[i], e.data(), 3);

    SongRig rig(image);
    Writes writes;
    rig.run([&] {
        rig.init();
        writes = rig.ticks(ticksBefore(1, 0));
    });
    EXPECT_EQ(channelWrites(writes, 0), Writes{});
    EXPECT_EQ(pitchesSent(writes, 1),
              c.noRecords ? std::vector<int>{} : std::vector<int>{pitch(10, 4)});
}

INSTANTIATE_TEST_SUITE_P(Tracks, UndefinedTrack,
                         testing::Values(UndefinedCase{"NoRecordOfIt", 7, false},
                                         UndefinedCase{"NumberBeyondTheTable", 600, false},
                                         UndefinedCase{"JustBeyondTheTable", 577, false},
                                         UndefinedCase{"NoRecordsAtAll", 1, true}),
                         [](const testing::TestParamInfo<UndefinedCase>& info) {
                             return info.param.name;
                         });

// A song that does something on every row: notes, a slide, jumps.
std::vector<uint8_t> busySong() {
    SongBuilder b;
    b.orders({0, 1})
        .pattern(0, {1, 2, 0, 0, 0, 0, 0, 0, 0})
        .pattern(1, {2, 1, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    song::Track& t1 = b.track(1);
    for (uint8_t row = 0; row < 64; ++row) t1.at(row, play(1 + row % 12, 4, 1, 1, 3));
    b.track(2).at(2, effect(5, 1)).at(9, effect(6, 3));
    return b.build();
}

struct NoChipCase {
    const char* name;
    bool chip;
    uint8_t status;
};

class WithoutAChip : public testing::TestWithParam<NoChipCase> {};

TEST_P(WithoutAChip, NothingMoves) {
    emu::MachineOptions options;
    options.oplPresent = GetParam().chip;
    SongRig rig(busySong(), options, GetParam().status);
    std::vector<uint8_t> before, after;
    uint8_t pending = 0, row = 0, order = 0;
    rig.run([&] {
        rig.init();
        jumpPending = 1;
        jumpRow = 5;
        jumpOrder = 3;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rig.state);
        before.assign(bytes, bytes + sizeof(PlayerState));
        rig.ticks(1000);
        after.assign(bytes, bytes + sizeof(PlayerState));
        pending = jumpPending;
        row = jumpRow;
        order = jumpOrder;
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(order, 3);
    // The presence test's two accesses and its status read, nothing more.
    EXPECT_EQ(rig.portWrites(0x388), 1u);
    EXPECT_EQ(rig.portWrites(0x389), 1u);
    EXPECT_EQ(rig.portReads(0x388), 1u);
    EXPECT_EQ(rig.machine().portCounts().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Status, WithoutAChip,
                         testing::Values(NoChipCase{"NothingOnTheBus", false, 0xFF},
                                         NoChipCase{"TimerOneFlagSet", true, 0x46}),
                         [](const testing::TestParamInfo<NoChipCase>& info) {
                             return info.param.name;
                         });

TEST(PlayerTick, PlaysTheFirstRowOfOrderZeroOnTheSixthTick) {
    SongBuilder b;
    b.orders({1, 0})
        .pattern(0, {2, 0, 0, 0, 0, 0, 0, 0, 0})
        .pattern(1, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1));
    b.track(2).at(0, play(3, 2, 1));
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        EXPECT_EQ(rig.ticks(5), Writes{});
        const Writes rowTick = rig.ticks(1);
        EXPECT_EQ(rowTick.size(), 16u);
        EXPECT_EQ(pitchesSent(rowTick, 0), std::vector<int>{pitch(10, 4)});
    });
    EXPECT_EQ(rig.state.row, 1);
    EXPECT_EQ(rig.state.tickCount, 6);
}

TEST(PlayerTick, AtSpeedOneEveryTickIsARowTickAndNoTickEffectRuns) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 2, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, effect(7, 1));
    song::Track& slide = b.track(2);
    slide.at(0, play(10, 4, 1, 1, 5));
    for (uint8_t row = 1; row <= 5; ++row) slide.at(row, effect(1, 5));
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(5);
        const int base = pitch(10, 4);
        EXPECT_EQ(pitchesSent(rig.ticks(1), 1), (std::vector<int>{base + 5, base}));
        EXPECT_EQ(pitchesSent(rig.ticks(5), 1),
                  (std::vector<int>{base + 10, base + 15, base + 20, base + 25, base + 30}));
    });
    EXPECT_EQ(rig.state.row, 6);
    EXPECT_EQ(rig.state.speed, 1);
}

class EmptyStretch : public testing::TestWithParam<uint8_t> {};

TEST_P(EmptyStretch, StopsTheTickEffectForItsRowsAndCountsThemDown) {
    const uint8_t byte = GetParam();
    const int n = byte & 0x7F;
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1)
        .at(9, play(10, 4, 1, 1, 2))
        .stretchByte(10, byte)
        .at(static_cast<uint8_t>(10 + n), effect(1, 2));
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 9));
        const int base = pitch(10, 4);
        EXPECT_EQ(
            pitchesSent(rig.ticks(6), 0),
            (std::vector<int>{base + 2, base, base + 4, base + 6, base + 8, base + 10, base + 12}));
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(pitchesSent(rig.ticks(1), 0), std::vector<int>{}) << "row " << 10 + k;
            EXPECT_EQ(rig.state.skipCount[0], 0x80 | (n - 1 - k)) << "row " << 10 + k;
            EXPECT_EQ(pitchesSent(rig.ticks(5), 0), std::vector<int>{}) << "row " << 10 + k;
        }
        EXPECT_EQ(pitchesSent(rig.ticks(1), 0), std::vector<int>{base + 14});
        EXPECT_EQ(rig.state.skipCount[0], 0);
        EXPECT_EQ(pitchesSent(rig.ticks(5), 0),
                  (std::vector<int>{base + 16, base + 18, base + 20, base + 22, base + 24}));
    });
}

INSTANTIATE_TEST_SUITE_P(Stretches, EmptyStretch, testing::Values(0x81, 0x83, 0x85));

TEST(PlayerTick, AStretchOfZeroRowsEndsTheTrackForThePatternButNotItsEffect) {
    SongBuilder b;
    b.orders({0, 1})
        .pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0})
        .pattern(1, {2, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1)
        .at(0, play(10, 4, 1, 1, 1))
        .stretchByte(1, 0x80)
        .at(1, play(3, 2, 1))
        .at(30, play(4, 2, 1));
    b.track(2).at(0, play(5, 3, 1));
    SongRig rig(b.build());
    Writes pattern0;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 1) + 1);
        EXPECT_EQ(rig.state.skipCount[0], 0x7F);
        pattern0 = rig.ticks(ticksBefore(1, 0) - ticksBefore(0, 1) - 1);
        EXPECT_EQ(pitchesSent(rig.ticks(1), 0), std::vector<int>{pitch(5, 3)});
    });
    // The slide of row 0 goes on over the later ticks of every row (5 a row,
    // from row 1 on); neither note after the 80h byte is played.
    const std::vector<int> sent = pitchesSent(pattern0, 0);
    ASSERT_EQ(sent.size(), 5u * 63u);
    EXPECT_EQ(sent.front(), pitch(10, 4) + 7);
    EXPECT_EQ(sent.back(), pitch(10, 4) + 6 + 5 * 63);
}

TEST(RowTick, AToneportamentoNoteNeitherStartsNorChangesTheNote) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(9, 4, 1)).at(1, play(10, 4, 1, 8, 25));
    SongRig rig(b.build());
    Writes rowTick;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 1));
        rowTick = rig.ticks(1);
    });
    const int op = operatorOffset(0);
    ASSERT_EQ(rowTick.size(), 4u);
    EXPECT_EQ(rowTick[0].reg, 0x43 + op);
    EXPECT_EQ(rowTick[1].reg, 0x40 + op);
    EXPECT_EQ(pitchesSent(rowTick, 0), std::vector<int>{pitch(9, 4) + 25});
    EXPECT_EQ(rig.voice(0).note, 9);
    EXPECT_EQ(rig.voice(0).octave, 4);
    EXPECT_EQ(int16_t{rig.voice(0).slide}, 25);
}

TEST(RowTick, AnInstrumentWithoutANoteRestoresFullVolumeWithoutStartingANote) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument).instrument(2, test::kAdditiveInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1, 4, 10)).at(1, Event{0, 0, 2, 0, 0});
    SongRig rig(b.build());
    Writes rowTick;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 1));
        EXPECT_EQ(rig.voice(0).volume, 10);
        rowTick = rig.ticks(1);
    });
    EXPECT_EQ(rig.voice(0).instrument, 2);
    EXPECT_EQ(rig.voice(0).volume, 63);
    // Instrument 2's key-scale bits with the base levels instrument 1's note
    // loaded (carrier 5, modulator 10); instrument 2 is additive.
    EXPECT_EQ(rowTick, (Writes{{0x43, 0x05}, {0x40, 0x4A}}));
}

TEST(RowTick, PortaSpeedTakesEveryNonzeroParameterWhateverTheCommand) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    const Event rows[] = {play(10, 4, 1, 0, 37), effect(10, 0),   effect(12, 9),
                          effect(15, 0),         effect(13, 127), effect(8, 0)};
    const int expected[] = {37, 37, 9, 9, 127, 127};
    song::Track& t = b.track(1);
    for (uint8_t row = 0; row < 6; ++row) t.at(row, rows[row]);
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(5);
        for (int row = 0; row < 6; ++row) {
            const Writes rowTick = rig.ticks(1);
            EXPECT_EQ(rig.voice(0).portaSpeed, expected[row]) << "row " << row;
            if (row >= 1 && row <= 4) {
                // Commands 10..15 do nothing: the row's volume update alone,
                // and nothing on the later ticks.
                EXPECT_TRUE(onlyLevelWrites(rowTick, 0)) << "row " << row;
                EXPECT_EQ(rig.ticks(5), Writes{}) << "row " << row;
            } else {
                rig.ticks(5);
            }
        }
    });
}

class NoteAboveTwelve : public testing::TestWithParam<uint8_t> {};

TEST_P(NoteAboveTwelve, IsNoNote) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1)).at(1, Event{GetParam(), 2, 1, 0, 0});
    SongRig rig(b.build());
    Writes rowTick;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 1));
        rowTick = rig.ticks(1);
    });
    EXPECT_TRUE(onlyLevelWrites(rowTick, 0));
    EXPECT_EQ(rig.voice(0).note, 10);
    EXPECT_EQ(rig.voice(0).octave, 4);
    EXPECT_EQ(rig.state.evNote, 0);
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteAboveTwelve, testing::Values(13, 14, 15));

class InstrumentAboveTwentySix : public testing::TestWithParam<uint8_t> {};

TEST_P(InstrumentAboveTwentySix, IsNoInstrument) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1, 4, 20)).at(1, Event{5, 3, GetParam(), 0, 0});
    SongRig rig(b.build());
    Writes rowTick;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 1));
        rowTick = rig.ticks(1);
    });
    // The note is taken, but there is no instrument to start it with.
    EXPECT_EQ(rowTick, Writes{});
    EXPECT_EQ(rig.voice(0).instrument, 1);
    EXPECT_EQ(rig.voice(0).volume, 20);
    EXPECT_EQ(rig.voice(0).note, 5);
    EXPECT_EQ(rig.state.evInstrument, 0);
}

INSTANTIATE_TEST_SUITE_P(Instruments, InstrumentAboveTwentySix, testing::Values(27, 31));

struct TwoJumpsCase {
    const char* name;
    Event onChannel2, onChannel5;
    int order, row;
};

class TwoJumps : public testing::TestWithParam<TwoJumpsCase> {};

TEST_P(TwoJumps, TheHigherChannelWinsWhole) {
    const TwoJumpsCase& c = GetParam();
    SongBuilder b;
    b.orders({0, 1, 2}).pattern(0, {0, 0, 1, 0, 0, 2, 0, 0, 0});
    b.pattern(1, {0, 0, 0, 0, 0, 0, 0, 0, 0}).pattern(2, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.track(0);
    b.track(1).at(4, c.onChannel2);
    b.track(2).at(4, c.onChannel5);
    SongRig rig(b.build());
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 4) + 1);
    });
    EXPECT_EQ(rig.state.orderPos, c.order);
    EXPECT_EQ(rig.state.row, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TwoJumps,
    testing::Values(TwoJumpsCase{"BreakAfterJump", effect(5, 2), effect(6, 16), 1, 16},
                    TwoJumpsCase{"JumpAfterBreak", effect(6, 16), effect(5, 2), 2, 0}),
    [](const testing::TestParamInfo<TwoJumpsCase>& info) { return info.param.name; });

TEST(Jumps, APatternBreakSkipsEveryChannelAheadToItsRow) {
    SongBuilder b;
    b.orders({0, 1}).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    b.pattern(1, {10, 11, 0, 13, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(10, 4, 1, 1, 3)).at(4, effect(1, 3));  // sliding on the break's row
    b.track(2).at(4, effect(6, 16));
    // Row 16 starts an item of its own; the events before it are passed over.
    b.track(10).at(3, play(1, 3, 1)).at(7, play(2, 3, 1)).at(16, play(5, 3, 1));
    // Row 16 lies inside a stretch of rows 0..20.
    b.track(11).at(21, play(7, 3, 1));
    // Row 15 is passed over, row 17 plays.
    b.track(13).at(15, play(3, 3, 1)).at(17, play(9, 3, 1));
    SongRig rig(b.build());
    std::vector<Writes> rows;
    Writes afterBreak;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 4) + 1);
        EXPECT_EQ(rig.state.orderPos, 1);
        EXPECT_EQ(rig.state.row, 16);
        afterBreak = rig.ticks(5);
        for (int row = 16; row <= 21; ++row) rows.push_back(rig.ticks(6));
    });
    // Every channel is marked: the slide of channel 0 stops for the rest of the row.
    EXPECT_EQ(afterBreak, Writes{});
    const auto pitchesOf = [&](int row, int c) { return pitchesSent(rows[row - 16], c); };
    EXPECT_EQ(pitchesOf(16, 0), std::vector<int>{pitch(5, 3)});
    EXPECT_EQ(pitchesOf(17, 3), std::vector<int>{pitch(9, 3)});
    EXPECT_EQ(pitchesOf(21, 1), std::vector<int>{pitch(7, 3)});
    for (int row = 16; row <= 21; ++row) {
        for (int c : {0, 1, 3}) {
            const bool played =
                (row == 16 && c == 0) || (row == 17 && c == 3) || (row == 21 && c == 1);
            if (!played) {
                EXPECT_EQ(pitchesOf(row, c), std::vector<int>{}) << row << " " << c;
            }
        }
    }
}

TEST(Jumps, TheSkipAheadLeavesAChannelWithoutATrackSilent) {
    SongBuilder b;
    b.orders({0, 1}).pattern(0, {0, 0, 0, 0, 0, 0, 0, 0, 1});
    b.pattern(1, {7, 2, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, effect(6, 10));
    b.track(2).at(10, play(7, 3, 1));
    std::vector<uint8_t> image = b.build();
    // The title made to look like notes, as a channel read from position 0 would play them.
    const auto e = song::eventBytes(play(5, 3, 1));
    for (size_t i = 0; i + 3 <= 48; i += 3) memcpy(&image[i], e.data(), 3);
    SongRig rig(image);
    Writes rest;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 0) + 1);
        rest = rig.ticks(5 + 6 * 54);
    });
    EXPECT_EQ(channelWrites(rest, 0), Writes{});
    EXPECT_EQ(pitchesSent(rest, 1), std::vector<int>{pitch(7, 3)});
}

TEST(Jumps, AStretchOfZeroRowsInTheSkipAheadEndsTheTrackForThePattern) {
    SongBuilder b;
    b.orders({0, 1}).pattern(0, {0, 0, 0, 0, 0, 0, 0, 0, 1});
    b.pattern(1, {2, 3, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, effect(6, 10));
    b.track(2).stretchByte(0, 0x80).at(0, play(3, 2, 1)).at(20, play(5, 3, 1));
    b.track(3).at(20, play(7, 3, 1));
    SongRig rig(b.build());
    Writes rest;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 0) + 1);
        EXPECT_EQ(rig.state.row, 10);
        EXPECT_TRUE(rig.state.skipCount[0] & 0x80);
        rest = rig.ticks(5 + 6 * 54);
    });
    EXPECT_EQ(pitchesSent(rest, 0), std::vector<int>{});
    EXPECT_EQ(pitchesSent(rest, 1), std::vector<int>{pitch(7, 3)});
}

TEST(Jumps, APatternBreakOnTheLastOrderStartsAgainAtOrderZero) {
    SongBuilder b;
    // The entry past the song names pattern 9, which the song does not have.
    b.orders({0, 1, 9}).songLength(2).pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    b.pattern(1, {2, 0, 0, 0, 0, 0, 0, 0, 3}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(3, 2, 1));
    b.track(2).at(0, play(10, 4, 1)).at(5, effect(1, 3));
    b.track(3).at(5, effect(6, 16));
    const std::vector<uint8_t> image = b.build();
    SongRig rig(image);
    Writes afterBreak, nextRow;
    uint16_t channel0At = 0;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(1, 5) + 1);
        channel0At = rig.state.chanPtr[0];
        afterBreak = rig.ticks(5);
        nextRow = rig.ticks(1);
    });
    // Only the stretch marks are set: the tracks of the entry past the song
    // are not loaded, and channel 0 stands after its row-5 item.
    EXPECT_EQ(channel0At, b.itemsStart(2) + 3 + 1 + 3);
    EXPECT_EQ(afterBreak, Writes{});
    EXPECT_EQ(pitchesSent(nextRow, 0), std::vector<int>{pitch(3, 2)});
    EXPECT_EQ(rig.state.orderPos, 0);
    EXPECT_EQ(rig.state.row, 1);
}

struct PositionJumpCase {
    uint8_t param;
    int order;
    int note;  // the note channel 0 plays on row 0 of that order
};

class PositionJump : public testing::TestWithParam<PositionJumpCase> {};

TEST_P(PositionJump, ContinuesAtRowZeroOfTheOrderOrOfOrderZeroPastTheSong) {
    const PositionJumpCase& c = GetParam();
    SongBuilder b;
    b.orders({0, 1})
        .pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 3})
        .pattern(1, {2, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(3, 2, 1)).at(3, effect(1, 2));
    b.track(2).at(0, play(8, 2, 1));
    b.track(3).at(3, effect(5, c.param));
    SongRig rig(b.build());
    Writes afterJump, nextRow;
    rig.run([&] {
        rig.init();
        rig.ticks(ticksBefore(0, 3) + 1);
        EXPECT_EQ(rig.state.orderPos, c.order);
        EXPECT_EQ(rig.state.row, 0);
        afterJump = rig.ticks(5);
        nextRow = rig.ticks(1);
    });
    // A jump to row 0 loads nothing and marks nothing: the slide of the
    // jump's row goes on until the row ends.
    EXPECT_EQ(pitchesSent(afterJump, 0).size(), 5u);
    EXPECT_EQ(pitchesSent(nextRow, 0), std::vector<int>{pitch(c.note, 2)});
}

INSTANTIATE_TEST_SUITE_P(Orders, PositionJump,
                         testing::Values(PositionJumpCase{1, 1, 8}, PositionJumpCase{0, 0, 3},
                                         PositionJumpCase{2, 0, 3}, PositionJumpCase{7, 0, 3},
                                         PositionJumpCase{127, 0, 3}));

TEST(Orders, AfterRowSixtyThreeTheNextOrderPlaysAndAfterTheLastOneOrderZero) {
    SongBuilder b;
    b.orders({1, 0})
        .pattern(0, {1, 0, 0, 0, 0, 0, 0, 0, 0})
        .pattern(1, {2, 0, 0, 0, 0, 0, 0, 0, 0});
    b.instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, play(3, 2, 1));
    b.track(2).at(0, play(8, 2, 1)).at(63, play(12, 2, 1));
    SongRig rig(b.build());
    std::vector<int> firstRows;
    rig.run([&] {
        rig.init();
        firstRows.push_back(pitchesSent(rig.ticks(ticksBefore(0, 0) + 1), 0).at(0));
        rig.ticks(ticksBefore(1, 0) - ticksBefore(0, 0) - 1);
        EXPECT_EQ(rig.state.orderPos, 1);
        EXPECT_EQ(rig.state.row, 0);
        firstRows.push_back(pitchesSent(rig.ticks(1), 0).at(0));
        rig.ticks(ticksBefore(2, 0) - ticksBefore(1, 0) - 1);
        EXPECT_EQ(rig.state.orderPos, 0);
        EXPECT_EQ(rig.state.row, 0);
        firstRows.push_back(pitchesSent(rig.ticks(1), 0).at(0));
    });
    EXPECT_EQ(firstRows, (std::vector<int>{pitch(8, 2), pitch(3, 2), pitch(8, 2)}));
}

}  // namespace
