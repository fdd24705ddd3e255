// The shipped song played by the intro's player on the emulated PC, as
// songtool render plays it: its register writes, each stamped with the tick of
// the player that made it, show the timing the song asks for.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "assets/data.h"
#include "tools/songpack/play.h"

namespace {

constexpr uint64_t kFirstRowTick = 6;
constexpr uint64_t kTicksPerRow = 3;
constexpr uint64_t kTicksPerPattern = 64 * kTicksPerRow;
constexpr uint16_t kFiftyHertzDivisor = 23863;

// Order entry k starts on this tick in the first pass; after entry 19 the song
// goes on with entry 2 at the tick where entry 20 would start.
constexpr uint64_t orderTick(int k) {
    return kFirstRowTick + kTicksPerPattern * k;
}

bool isKeyOn(const songplay::TimedWrite& w) {
    return w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20);
}

const songplay::PlayResult& played() {
    static const songplay::PlayResult result = [] {
        songplay::PlayOptions options;
        options.seconds = 0.2 + (orderTick(22) + 20) / 50.0;  // into the loop's second entry
        options.keepSamples = false;
        options.logWrites = true;
        return songplay::playModule(songImage, options);
    }();
    return result;
}

// The frequency and key writes (A0h-B8h) of the ticks [from, from + count), as
// (tick - from, register, value).
std::vector<std::tuple<uint64_t, int, int>> pitchWrites(uint64_t from, uint64_t count) {
    std::vector<std::tuple<uint64_t, int, int>> out;
    for (const auto& w : played().writes) {
        if (w.tick >= from && w.tick < from + count && w.reg >= 0xA0 && w.reg <= 0xB8) {
            out.emplace_back(w.tick - from, w.reg, w.value);
        }
    }
    return out;
}

TEST(SongPlayback, PlaysToTheEnd) {
    ASSERT_TRUE(played().ok) << played().error;
    EXPECT_GE(played().ticks, orderTick(22));
    EXPECT_EQ(played().finalDivisor, 0xFFFF);  // playerStop's
}

TEST(SongPlayback, TheFirstRowTickIsTheSixth) {
    ASSERT_TRUE(played().ok) << played().error;
    uint64_t firstTick = 0, firstKeyOn = 0;
    for (const auto& w : played().writes) {
        if (w.tick == 0) continue;  // playerInit's reset
        if (!firstTick) firstTick = w.tick;
        if (isKeyOn(w)) {
            firstKeyOn = w.tick;
            break;
        }
    }
    EXPECT_EQ(firstTick, kFirstRowTick) << "ticks 1 to 5 write nothing";
    EXPECT_EQ(firstKeyOn, kFirstRowTick);
}

TEST(SongPlayback, TheTempoEventSetsTheFiftyHertzDivisor) {
    ASSERT_TRUE(played().ok) << played().error;
    std::vector<const songplay::TimedWrite*> atRowTicks;
    for (const auto& w : played().writes) {
        if (w.tick == kFirstRowTick || w.tick == orderTick(20)) atRowTicks.push_back(&w);
    }
    ASSERT_FALSE(atRowTicks.empty());
    // The player's start wrote the first divisor; the tempo event on channel
    // 0 of the first row writes the second, before the row's first note.
    EXPECT_EQ(atRowTicks.front()->divisorWrites, 2u);
    EXPECT_EQ(atRowTicks.front()->divisor, kFiftyHertzDivisor);
    // Entry 2 plays that row again, and so does the loop: divisors three
    // and four.
    EXPECT_EQ(atRowTicks.back()->tick, orderTick(20));
    EXPECT_EQ(atRowTicks.back()->divisorWrites, 4u);
    EXPECT_EQ(atRowTicks.back()->divisor, kFiftyHertzDivisor);
}

TEST(SongPlayback, RowsLastThreeTicks) {
    ASSERT_TRUE(played().ok) << played().error;
    // A note start is a key-off write followed by a key-on write of the same
    // channel (slides and glides set the key-on bit on other ticks too).
    std::set<uint64_t> noteStarts;
    const auto& writes = played().writes;
    for (size_t i = 1; i < writes.size(); ++i) {
        const auto& off = writes[i - 1];
        if (isKeyOn(writes[i]) && off.reg == writes[i].reg && !(off.value & 0x20)) {
            noteStarts.insert(writes[i].tick);
        }
    }
    ASSERT_FALSE(noteStarts.empty());
    for (uint64_t t : noteStarts) EXPECT_EQ((t - kFirstRowTick) % kTicksPerRow, 0u) << "tick " << t;
    // Rows 2 and 3 of the first pattern both start notes: one row apart.
    EXPECT_TRUE(noteStarts.count(kFirstRowTick + 2 * kTicksPerRow));
    EXPECT_TRUE(noteStarts.count(kFirstRowTick + 3 * kTicksPerRow));
}

TEST(SongPlayback, LoopsFromOrderNineteenToOrderTwo) {
    ASSERT_TRUE(played().ok) << played().error;
    // After entry 19 come entry 2 (pattern 2) and entry 3 (pattern 6), not
    // entry 0 (pattern 2 as well) and entry 1 (pattern 3).
    const auto firstPassTwo = pitchWrites(orderTick(2), kTicksPerPattern);
    const auto firstPassThree = pitchWrites(orderTick(3), kTicksPerPattern);
    const auto afterTheLoop = pitchWrites(orderTick(20), kTicksPerPattern);
    const auto afterTheLoopNext = pitchWrites(orderTick(21), kTicksPerPattern);
    ASSERT_FALSE(firstPassThree.empty());
    EXPECT_EQ(afterTheLoop, firstPassTwo);
    EXPECT_EQ(afterTheLoopNext, firstPassThree);
    EXPECT_NE(afterTheLoopNext, pitchWrites(orderTick(1), kTicksPerPattern));
}

}  // namespace
