// Starting the shipped song anywhere (songtool play --from): the player's
// state block, its register shadow of BDh, the timer divisor and every chip
// register are, when the player lands, what playing the song from the top
// leaves just before the row tick of that position. Also: a song swapped in
// while playing (live reload) leaves each channel's read position where
// playing the new song up to there would.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "assets/data.h"
#include "pc/emu/machine.h"
#include "player/opl.h"
#include "player/state.h"
#include "tools/songpack/module.h"
#include "tools/songpack/play.h"
#include "tools/songpack/song_swap.h"
#include "tools/songpack/song_text.h"

namespace {

using songplay::Position;

struct Landing {
    std::vector<uint8_t> state;
    uint8_t rhythm = 0;
    uint16_t divisor = 0;
    std::vector<uint8_t> registers;
};

Landing capture(emu::Machine& machine, const PlayerState& s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
    const uint8_t* regs = machine.adlib().registers();
    return {std::vector<uint8_t>(bytes, bytes + sizeof s), rhythmShadow,
            machine.pit().programmedCount(), std::vector<uint8_t>(regs, regs + 256)};
}

const std::vector<uint8_t>& shipped() {
    static const std::vector<uint8_t> bytes(songImage, songImage + sizeof songImage);
    return bytes;
}

// Every order entry's first row, and rows inside patterns (one inside an
// empty stretch of some channels, the last row of the song).
std::vector<Position> targets() {
    std::vector<Position> out;
    for (int k = 0; k < 20; ++k) out.push_back({k, 0});
    for (Position p :
         {Position{1, 1}, Position{3, 17}, Position{8, 33}, Position{12, 40}, Position{19, 63}})
        out.push_back(p);
    return out;
}

// Playing from the top, in timer mode: the first time each target is next.
const std::map<std::pair<int, int>, Landing>& playedThrough() {
    static const std::map<std::pair<int, int>, Landing> landings = [] {
        std::map<std::pair<int, int>, Landing> found;
        const auto wanted = targets();
        songplay::PlayOptions options;
        options.seconds = 80;  // past the twentieth entry's last row
        options.keepSamples = false;
        options.onTimePassedPlaying = [&](emu::Machine& machine, songplay::Playing& p) {
            if (!p.state || p.inTick) return true;
            for (Position t : wanted) {
                if (songplay::isJustBefore(*p.state, t) && !found.count({t.order, t.row}))
                    found[{t.order, t.row}] = capture(machine, *p.state);
            }
            return found.size() < wanted.size();
        };
        const auto played = songplay::playModule(shipped(), options);
        EXPECT_TRUE(played.ok) << played.error;
        return found;
    }();
    return landings;
}

Landing landedAt(Position from, uint64_t& seekTicks, const std::vector<uint8_t>& song = shipped()) {
    Landing landed;
    songplay::PlayOptions options;
    options.seconds = 10;
    options.keepSamples = false;
    options.from = from;
    options.onTimePassedPlaying = [&](emu::Machine& machine, songplay::Playing& p) {
        if (!p.state || p.inTick) return true;
        EXPECT_TRUE(p.fromReached);
        seekTicks = p.seekTicks;
        landed = capture(machine, *p.state);
        return false;
    };
    const auto played = songplay::playModule(song, options);
    EXPECT_TRUE(played.ok) << played.error;
    return landed;
}

// The first byte where two blocks differ, or -1.
int firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return int(i);
    }
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

class From : public testing::TestWithParam<Position> {};

TEST_P(From, LandsInTheStatePlayingFromTheTopLeaves) {
    const Position at = GetParam();
    const auto& through = playedThrough();
    const auto it = through.find({at.order, at.row});
    ASSERT_NE(it, through.end()) << "the song never came to " << at.order << ":" << at.row;
    uint64_t ticks = 0;
    const Landing landed = landedAt(at, ticks);
    const Landing& expected = it->second;
    EXPECT_EQ(firstDifference(landed.state, expected.state), -1) << "state block offset";
    EXPECT_EQ(landed.rhythm, expected.rhythm);
    EXPECT_EQ(landed.divisor, expected.divisor);
    EXPECT_EQ(firstDifference(landed.registers, expected.registers), -1) << "chip register";
    // Rows of 3 ticks after the 6 of the start: the seek played just as many.
    EXPECT_EQ(ticks, 5u + 3u * (64u * at.order + at.row));
}

std::string positionName(const testing::TestParamInfo<Position>& info) {
    return "Order" + std::to_string(info.param.order) + "Row" + std::to_string(info.param.row);
}

INSTANTIATE_TEST_SUITE_P(ShippedSong, From, testing::ValuesIn(targets()), positionName);

TEST(From, APositionTheSongNeverPlaysStartsAtTheTop) {
    // Order 0 row 0 is played once only: after the loop the song goes on at
    // order 2, so order 0 row 0 is reached; but order 20 is past the song.
    songplay::PlayOptions options;
    options.seconds = 1;
    options.keepSamples = false;
    options.from = Position{20, 0};
    bool reached = true;
    int order = -1;
    options.onTimePassedPlaying = [&](emu::Machine&, songplay::Playing& p) {
        if (!p.state || p.inTick) return true;
        reached = p.fromReached;
        order = p.state->orderPos;
        return false;
    };
    ASSERT_TRUE(songplay::playModule(shipped(), options).ok);
    EXPECT_FALSE(reached);
    EXPECT_EQ(order, 0);
}

// Swapping the same song in leaves the whole state as it was, at the first
// row of every order entry and inside patterns.
TEST(SongSwap, TheSameSongLeavesEveryChannelWhereItWas) {
    const auto loaded = songfile::loadModule(shipped());
    ASSERT_TRUE(loaded.module);
    for (const auto& [where, landing] : playedThrough()) {
        std::vector<uint8_t> song(shipped());
        PlayerState state;
        memcpy(&state, landing.state.data(), sizeof state);
        songplay::swapSong(song.data(), song.size(), state, shipped(), *loaded.module);
        std::vector<uint8_t> after(reinterpret_cast<const uint8_t*>(&state),
                                   reinterpret_cast<const uint8_t*>(&state) + sizeof state);
        EXPECT_EQ(firstDifference(after, landing.state), -1)
            << "order " << where.first << " row " << where.second;
    }
}

// The shipped source with one note fewer early in the song (row 4 of pattern
// 2, channel 4): every track after it moves back.
std::vector<uint8_t> editedSong() {
    std::ifstream in(SONG_SOURCE);
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const size_t pattern = source.find("\npattern 2 tracks");
    const std::string note = "| E-4 02 4 34 |";
    const size_t row = source.find(note, source.find("\n04   |", pattern));
    EXPECT_NE(row, std::string::npos);
    source.replace(row + 2, 11, "--- .. . ..");
    const auto packed = songtext::packSong(source);
    EXPECT_TRUE(packed.errors.empty()) << packed.errors[0].rule;
    return packed.image;
}

// Swapping an edited song in while the old one plays leaves the track table
// and every channel's read position and stretch count where starting the new
// song there would: for each landing inside a pattern.
TEST(SongSwap, AnEditedSongReadsOnWhereStartingItThereWould) {
    const std::vector<uint8_t> edited = editedSong();
    const auto loaded = songfile::loadModule(edited);
    ASSERT_TRUE(loaded.module) << loaded.error;
    const size_t readState = offsetof(PlayerState, orderPos);  // trackPtr, chanPtr, skipCount
    for (const auto& [where, landing] : playedThrough()) {
        if (where.second == 0) continue;  // on row 0 the row tick loads the tracks itself
        std::vector<uint8_t> song(shipped());
        PlayerState state;
        memcpy(&state, landing.state.data(), sizeof state);
        songplay::swapSong(song.data(), song.size(), state, edited, *loaded.module);
        std::vector<uint8_t> copy(edited);
        copy.resize(song.size(), 0);  // the song copy is zero past the module
        EXPECT_EQ(song, copy);
        uint64_t ticks = 0;
        const Landing fresh = landedAt({where.first, where.second}, ticks, edited);
        const auto* after = reinterpret_cast<const uint8_t*>(&state);
        EXPECT_EQ(firstDifference({after, after + readState},
                                  {fresh.state.begin(), fresh.state.begin() + readState}),
                  -1)
            << "order " << where.first << " row " << where.second;
        EXPECT_NE(firstDifference({after, after + readState},
                                  {landing.state.begin(), landing.state.begin() + readState}),
                  -1)
            << "the edit moved nothing";
    }
}

}  // namespace
