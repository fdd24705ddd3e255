// The playback clock: the timer hook and rate, one tick and one end of
// interrupt per interrupt, and the stop's order.
#include "player/clock.h"

#include <gtest/gtest.h>

#include <optional>

#include "player/opl.h"
#include "tests/player/rig.h"
#include "tests/player/song_builder.h"

namespace {

using song::effect;
using song::play;
using song::SongBuilder;
using test::SongRig;
using test::waitTimerInterrupts;
using test::Writes;

constexpr uint32_t kTimeOfDay = 0x46C;

// The writes of a successful oplReset: the presence test, the sweep, 20h to 01h.
Writes resetWrites() {
    Writes w{{0x02, 0x01}};
    for (int reg = 1; reg <= 255; ++reg) w.push_back({reg, reg >= 0x40 && reg <= 0x5F ? 0x3F : 0});
    w.push_back({0x01, 0x20});
    return w;
}

// Row 0: speed 1 on channel 0 (or the song's row-0 command), and a note on
// channel 1 on every row: one key-on for every tick from the sixth on.
std::vector<uint8_t> noteEveryTick(song::Event rowZero = effect(7, 1)) {
    SongBuilder b;
    b.orders({0}).pattern(0, {1, 2, 0, 0, 0, 0, 0, 0, 0}).instrument(1, test::kFmInstrument);
    b.track(0);
    b.track(1).at(0, rowZero);
    song::Track& notes = b.track(2);
    for (uint8_t row = 0; row < 64; ++row) notes.at(row, play(1 + row % 12, 4, 1));
    return b.build();
}

int keyOns(const Writes& writes, int channel) {
    int n = 0;
    for (const auto& w : writes) n += w.reg == 0xB0 + channel && (w.value & 0x20);
    return n;
}

class TimerMode : public testing::TestWithParam<uint8_t> {};

TEST_P(TimerMode, HooksIntEightAfterTheChipResetAndSetsFiftyHertzLowByteFirst) {
    SongRig rig(noteEveryTick());
    std::optional<pc::FarPtr> vectorAtPresenceTest;
    rig.chip().onWrite = [&](uint8_t reg, uint8_t) {
        if (reg == 0x02 && !vectorAtPresenceTest) vectorAtPresenceTest = rig.machine().vectorAt(8);
    };
    pc::FarPtr saved{};
    bool enabled = false;
    rig.run([&] {
        rig.init(GetParam());
        saved = savedTimerVector;
        enabled = rig.machine().interruptsEnabled();
    });
    emu::Machine& m = rig.machine();
    ASSERT_TRUE(vectorAtPresenceTest.has_value());
    EXPECT_TRUE(*vectorAtPresenceTest == m.systemVector(8));
    EXPECT_TRUE(m.pointsIntoProgram(m.vectorAt(8))) << m.describeVector(m.vectorAt(8));
    EXPECT_TRUE(saved == m.systemVector(8));
    EXPECT_TRUE(enabled);
    // 37h then 5Dh: the timer's flip-flop takes the low byte first.
    EXPECT_EQ(m.pit().programmedCount(), 0x5D37);
    EXPECT_EQ(rig.portWrites(0x40), 2u);
    EXPECT_EQ(rig.portWrites(0x43), 0u);
}

INSTANTIATE_TEST_SUITE_P(AnythingButOne, TimerMode, testing::Values(0, 2, 255));

TEST(TimerMode, PollingTouchesNeitherTheVectorNorTheTimerAndStopOnlyResetsTheChip) {
    SongRig rig(noteEveryTick());
    Writes atStop;
    rig.run([&] {
        rig.init(1);
        EXPECT_TRUE(rig.machine().vectorAt(8) == rig.machine().systemVector(8));
        waitTimerInterrupts(rig.machine(), 10);
        const size_t mark = rig.writeCount();
        playerStop();
        atStop = rig.writesSince(mark);
    });
    emu::Machine& m = rig.machine();
    EXPECT_TRUE(m.vectorAt(8) == m.systemVector(8));
    EXPECT_EQ(rig.portWrites(0x40), 0u);
    EXPECT_EQ(rig.portWrites(0x43), 0u);
    EXPECT_EQ(atStop, resetWrites());
}

TEST(PlayerStop, HandsBackTheRateThenTheVectorThenSilencesTheChip) {
    // The song sets 32 Hz on its first row; the stop still leaves FFFFh.
    SongRig rig(noteEveryTick(effect(7, 32)));
    std::optional<pc::FarPtr> vectorAtReset;
    int divisorAtReset = -1;
    uint16_t divisorWhilePlaying = 0;
    Writes atStop, afterStop;
    rig.run([&] {
        rig.init(0);
        waitTimerInterrupts(rig.machine(), 8);
        divisorWhilePlaying = rig.machine().pit().programmedCount();
        rig.chip().onWrite = [&](uint8_t reg, uint8_t) {
            if (reg == 0x02 && !vectorAtReset) {
                vectorAtReset = rig.machine().vectorAt(8);
                divisorAtReset = rig.machine().pit().programmedCount();
            }
        };
        const size_t mark = rig.writeCount();
        playerStop();
        atStop = rig.writesSince(mark);
        const size_t stopped = rig.writeCount();
        waitTimerInterrupts(rig.machine(), 20);
        afterStop = rig.writesSince(stopped);
    });
    emu::Machine& m = rig.machine();
    EXPECT_EQ(divisorWhilePlaying, 37286);
    EXPECT_EQ(divisorAtReset, 0xFFFF);
    ASSERT_TRUE(vectorAtReset.has_value());
    EXPECT_TRUE(*vectorAtReset == m.systemVector(8));
    EXPECT_EQ(m.pit().programmedCount(), 0xFFFF);
    EXPECT_EQ(rig.portWrites(0x40), 6u);  // start, tempo, stop
    EXPECT_EQ(rig.portWrites(0x43), 0u);
    EXPECT_TRUE(m.vectorAt(8) == m.systemVector(8));
    EXPECT_EQ(atStop, resetWrites());
    EXPECT_EQ(afterStop, Writes{}) << "no tick runs after the stop";
}

TEST(TimerHandler, RunsOneTickAndSendsOneEndOfInterruptPerInterrupt) {
    SongRig rig(noteEveryTick());
    uint64_t interrupts = 0, endsOfInterrupt = 0;
    uint32_t timeBefore = 0, timeAfter = 0;
    Writes playing;
    rig.run([&] {
        rig.init(0);
        emu::Machine& m = rig.machine();
        const uint64_t interrupts0 = m.timerInterrupts();
        const uint64_t eoi0 = rig.portWrites(0x20);
        timeBefore = m.memory().read32(kTimeOfDay);
        const size_t mark = rig.writeCount();
        waitTimerInterrupts(m, 30);
        playing = rig.writesSince(mark);
        interrupts = m.timerInterrupts() - interrupts0;
        endsOfInterrupt = rig.portWrites(0x20) - eoi0;
        timeAfter = m.memory().read32(kTimeOfDay);
        playerStop();
    });
    EXPECT_EQ(interrupts, 30u);
    EXPECT_EQ(endsOfInterrupt, 30u);
    // Ticks 6 to 30 are row ticks at speed 1, each starting one note.
    EXPECT_EQ(keyOns(playing, 1), 25);
    // The system's timer handler is not called: the time of day stands still.
    EXPECT_EQ(timeAfter, timeBefore);
}

TEST(TimerHandler, WithoutAChipStillRunsAtFiftyHertzAndEndsEveryInterrupt) {
    emu::MachineOptions options;
    options.oplPresent = false;
    SongRig rig(noteEveryTick(), options);
    uint64_t endsOfInterrupt = 0;
    uint16_t divisor = 0;
    rig.run([&] {
        rig.init(0);
        divisor = rig.machine().pit().programmedCount();
        const uint64_t eoi0 = rig.portWrites(0x20);
        waitTimerInterrupts(rig.machine(), 25);
        endsOfInterrupt = rig.portWrites(0x20) - eoi0;
        playerStop();
    });
    EXPECT_EQ(divisor, 0x5D37);
    EXPECT_EQ(endsOfInterrupt, 25u);
    // The presence test at start and at stop, and nothing else on the chip's ports.
    EXPECT_EQ(rig.portWrites(0x388), 2u);
    EXPECT_EQ(rig.portWrites(0x389), 2u);
    EXPECT_EQ(rig.portReads(0x388), 2u);
    EXPECT_TRUE(rig.machine().vectorAt(8) == rig.machine().systemVector(8));
}

}  // namespace
