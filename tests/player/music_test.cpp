// The music as the intro starts and stops it, and the embedded song as the
// player walks it.
#include "player/music.h"

#include <gtest/gtest.h>
#include <string.h>

#include <set>

#include "assets/data.h"
#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "player/handle.h"
#include "player/sequencer.h"
#include "tests/player/rig.h"
#include "tests/support/damaged_area.h"

namespace {

using test::Rig;
using test::SongRig;
using test::waitTimerInterrupts;

constexpr uint32_t kTimeOfDay = 0x46C;

TEST(StartMusic, CopiesTheSongTakesTheStateAndHooksTheTimer) {
    Rig rig;
    emu::Machine& m = rig.machine();
    rig.run([&] {
        ASSERT_EQ(startMusic(), MusicStart::started);
        // The song in a DOS memory block of its own size, the state near.
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 1u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), 1u);
        ASSERT_FALSE(pc::isNull(musicHandle.songCopy));
        ASSERT_NE(musicHandle.playerState, nullptr);
        EXPECT_EQ(musicHandle.songBytes, sizeof songImage);
        EXPECT_EQ(memcmp(pc::farBytes(musicHandle.songCopy), songImage, sizeof songImage), 0);
        EXPECT_EQ(musicHandle.playerState->speed, 6);
        EXPECT_TRUE(m.pointsIntoProgram(m.vectorAt(8)));
        EXPECT_EQ(m.pit().programmedCount(), 0x5D37);

        waitTimerInterrupts(m, 10);
        musicHandle.statusFlag = 1;
        stopMusic();
        EXPECT_EQ(musicHandle.statusFlag, 0);
        EXPECT_TRUE(pc::isNull(musicHandle.songCopy));
        EXPECT_EQ(musicHandle.playerState, nullptr);
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), 0u);
    });
    EXPECT_TRUE(m.vectorAt(8) == m.systemVector(8));
    EXPECT_EQ(m.pit().programmedCount(), 0xFFFF);
    EXPECT_EQ(rig.portWrites(0x43), 0u);
}

struct HeapCase {
    const char* name;
    uint32_t nearHeapBytes;
    bool songDamaged;  // its packed block broken, as a damaged INTRO.EXE's would be
    MusicStart expected;
};

class StartMusicWithoutMemory : public testing::TestWithParam<HeapCase> {};

TEST_P(StartMusicWithoutMemory, SaysWhyWithNothingTakenOrHooked) {
    emu::MachineOptions options;
    options.nearHeapBytes = GetParam().nearHeapBytes;
    if (GetParam().songDamaged) options.dataArea = test::areaWithDamagedSong();
    Rig rig(options);
    emu::Machine& m = rig.machine();
    MusicStart started = MusicStart::started;
    rig.run([&] {
        started = startMusic();
        EXPECT_EQ(m.dosMemory().nearBlocksInUse(), 0u);
        EXPECT_EQ(m.dosMemory().farBlocksInUse(), 0u);
        EXPECT_TRUE(pc::isNull(musicHandle.songCopy));
        EXPECT_EQ(musicHandle.playerState, nullptr);
        stopMusic();  // nothing to stop: the intro's exit may still call it
    });
    EXPECT_EQ(started, GetParam().expected);
    EXPECT_TRUE(m.vectorAt(8) == m.systemVector(8));
    EXPECT_TRUE(m.portCounts().empty()) << "no port was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Heaps, StartMusicWithoutMemory,
    testing::Values(HeapCase{"NoRoomForTheState", 1313, false, MusicStart::noMemory},
                    HeapCase{"SongBlockDamaged", 8192, true, MusicStart::damagedSong}),
    [](const testing::TestParamInfo<HeapCase>& info) { return info.param.name; });

TEST(StartMusic, TheTimeOfDayStandsStillWhileTheMusicPlays) {
    Rig rig;
    emu::Machine& m = rig.machine();
    uint32_t atStart = 0, atStop = 0, later = 0;
    size_t writesWhilePlaying = 0;
    rig.run([&] {
        ASSERT_EQ(startMusic(), MusicStart::started);
        atStart = m.memory().read32(kTimeOfDay);
        const size_t mark = rig.writeCount();
        waitTimerInterrupts(m, 150);  // 3 seconds
        writesWhilePlaying = rig.writeCount() - mark;
        atStop = m.memory().read32(kTimeOfDay);
        stopMusic();
        waitTimerInterrupts(m, 40);
        later = m.memory().read32(kTimeOfDay);
    });
    EXPECT_GT(writesWhilePlaying, 0u);
    EXPECT_EQ(atStop, atStart);
    EXPECT_EQ(later, atStop + 40) << "the system's timer handler counts again";
}

std::vector<uint8_t> shippedSong() {
    return std::vector<uint8_t>(songImage, songImage + 6425);
}

TEST(ShippedSong, DefinesExactlyTheTracksItsPatternsName) {
    SongRig rig(shippedSong());
    rig.run([&] { rig.init(); });
    const std::set<int> named = {
        0,  1,  2,  3,  4,  6,  7,  8,  9,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23, 24, 25,
        26, 27, 28, 30, 31, 32, 33, 34, 35, 40,  49,  51,  52,  53,  55,  56,  57,  58,  59, 60, 61,
        62, 67, 76, 82, 83, 84, 85, 94, 99, 103, 108, 109, 110, 111, 112, 113, 114, 115, 116};
    ASSERT_EQ(named.size(), 61u);
    std::set<int> defined;
    for (int t = 0; t < 576; ++t) {
        if (rig.state.trackPtr[t] != 0) defined.insert(t);
    }
    EXPECT_EQ(defined, named);
    EXPECT_EQ(rig.state.trackPtr[0], 1310);
    EXPECT_EQ(rig.state.trackPtr[116], 6346);
    // Track 49 is one stretch of 64 rows, and track 51's record follows it.
    EXPECT_EQ(rig.song[rig.state.trackPtr[49]], 0xC0);
    EXPECT_EQ(rig.state.trackPtr[51], rig.state.trackPtr[49] + 1 + 2);
}

TEST(ShippedSong, PlaysOrdersZeroToNineteenThenRepeatsTwoToNineteen) {
    SongRig rig(shippedSong());
    std::vector<int> orders;
    rig.run([&] {
        rig.init();
        while (orders.size() < 20 + 18 + 1) {
            playerTick(rig.song.data(), rig.state);
            // Right after the row tick of row 0 of an order.
            if (rig.state.row == 1 && rig.state.tickCount == rig.state.speed) {
                orders.push_back(rig.state.orderPos);
            }
        }
    });
    std::vector<int> expected;
    for (int o = 0; o < 20; ++o) expected.push_back(o);
    for (int o = 2; o < 20; ++o) expected.push_back(o);
    expected.push_back(2);
    EXPECT_EQ(orders, expected);
    EXPECT_EQ(rig.state.speed, 3);
}

}  // namespace
