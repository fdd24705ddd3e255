// The facts of the shipped song, checked over the songImage the build packed
// from assets/song.txt.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "assets/data.h"
#include "tools/songpack/module.h"

namespace {

static_assert(sizeof(songImage) == 6425, "the shipped song is 6425 bytes");

const songfile::Module& shipped() {
    static const songfile::LoadResult loaded = songfile::loadModule(songImage);
    if (!loaded.module) ADD_FAILURE() << loaded.error;
    return *loaded.module;
}

TEST(ShippedSong, PassesTheChecker) {
    const auto loaded = songfile::loadModule(songImage);
    ASSERT_TRUE(loaded.module) << loaded.error;
    EXPECT_EQ(loaded.module->trailingBytes, 0u);
}

TEST(ShippedSong, HeaderValues) {
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(songImage[i], 0) << "title and author, byte " << i;
    for (size_t i = 1062; i <= 1070; ++i) EXPECT_EQ(songImage[i], 0) << "byte " << i;
    EXPECT_EQ(songImage[1071], 0x11);
    EXPECT_EQ(songImage[932], 20);
    EXPECT_EQ(songImage[933], 12);
}

TEST(ShippedSong, OrderList) {
    const uint8_t played[20] = {2, 3, 2, 6, 0, 1, 0, 1, 4, 5, 4, 5, 7, 8, 7, 9, 10, 11, 10, 12};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(songImage[934 + i], played[i]) << "entry " << i;
    for (int i = 20; i < 128; ++i) EXPECT_EQ(songImage[934 + i], 0) << "entry " << i;
}

TEST(ShippedSong, PatternTable) {
    const uint16_t table[13][9] = {
        {0, 1, 2, 3, 4, 3, 6, 7, 8},
        {9, 1, 2, 3, 13, 3, 15, 16, 17},
        {18, 19, 20, 21, 22, 23, 24, 25, 26},
        {27, 28, 20, 30, 31, 32, 33, 34, 35},
        {0, 1, 2, 3, 40, 3, 6, 7, 8},
        {9, 1, 2, 3, 49, 3, 51, 52, 53},
        {27, 55, 56, 57, 58, 59, 60, 61, 62},
        {0, 1, 2, 3, 67, 3, 6, 7, 8},
        {9, 1, 2, 3, 76, 3, 51, 52, 53},
        {9, 82, 83, 84, 85, 3, 51, 52, 53},
        {0, 1, 2, 3, 94, 3, 6, 7, 8},
        {99, 1, 2, 3, 103, 3, 51, 52, 53},
        {108, 109, 110, 111, 112, 113, 114, 115, 116},
    };
    const songfile::Module& m = shipped();
    ASSERT_EQ(m.patterns.size(), 13u);
    for (int p = 0; p < 13; ++p) {
        for (int c = 0; c < 9; ++c) EXPECT_EQ(m.patterns[p][c], table[p][c]) << p << "/" << c;
    }
}

TEST(ShippedSong, TrackRecords) {
    const songfile::Module& m = shipped();
    EXPECT_EQ(m.trackCountOffset, 1306u);
    ASSERT_EQ(m.trackCount, 61);
    ASSERT_EQ(m.tracks.size(), 61u);
    EXPECT_EQ(m.tracks.front().offset, 1308u);
    EXPECT_EQ(m.tracks.front().number, 0);
    EXPECT_EQ(m.tracks.front().dataOffset, 1310u);
    EXPECT_EQ(m.tracks.back().number, 116);
    EXPECT_EQ(m.tracks.back().dataOffset, 6346u);
    EXPECT_EQ(m.tracks.back().endOffset, 6425u);
    for (size_t i = 0; i < m.tracks.size(); ++i) {
        const auto& t = m.tracks[i];
        EXPECT_EQ(t.rows, 64) << "track " << t.number;
        if (i > 0) {
            EXPECT_GT(t.number, m.tracks[i - 1].number);
            EXPECT_EQ(t.offset, m.tracks[i - 1].endOffset);
        }
    }
    const songfile::TrackRecord* t49 = m.track(49);
    ASSERT_NE(t49, nullptr);
    EXPECT_EQ(t49->endOffset - t49->dataOffset, 1u);
    EXPECT_EQ(songImage[t49->dataOffset], 0xC0);
}

TEST(ShippedSong, EventsStayInsideTheirLimits) {
    std::set<int> commands;
    int largestParam = 0;
    for (const auto& t : shipped().tracks) {
        for (const auto& item : t.items) {
            if (item.stretch) {
                EXPECT_NE(songImage[item.offset], 0x80) << "track " << t.number;
                continue;
            }
            commands.insert(item.event.command);
            largestParam = std::max<int>(largestParam, item.event.param);
            if (item.event.note) {
                EXPECT_NE(item.event.instrument, 0)
                    << "a note without instrument, track " << t.number;
            }
        }
    }
    EXPECT_EQ(largestParam, 55);
    EXPECT_EQ(commands, (std::set<int>{0, 1, 2, 4, 5, 7, 8, 9}));
}

TEST(ShippedSong, Instruments) {
    const std::array<int, 14> withData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
    const uint8_t data[14][11] = {
        {0xE0, 0x00, 0xA8, 0x58, 0x00, 0xC0, 0x00, 0xF6, 0xF8, 0x00, 0x08},
        {0xC2, 0x0D, 0x50, 0xF6, 0x02, 0xE2, 0x00, 0xF7, 0xF6, 0x01, 0x08},
        {0xC2, 0x0D, 0x50, 0xF6, 0x01, 0xE2, 0x07, 0xF0, 0xF6, 0x00, 0x08},
        {0xC2, 0x19, 0x50, 0xF3, 0x01, 0xC2, 0x06, 0x40, 0xF3, 0x02, 0x04},
        {0xCF, 0x00, 0xF0, 0x84, 0x00, 0xE0, 0xC0, 0x97, 0xF4, 0x03, 0x0E},
        {0xC0, 0x00, 0xF0, 0x84, 0x00, 0xE4, 0x40, 0xF6, 0xF6, 0x00, 0x0E},
        {0x0F, 0x00, 0xF1, 0xF0, 0x00, 0x14, 0x00, 0x86, 0xF0, 0x02, 0x0E},
        {0xC0, 0x00, 0xF0, 0x84, 0x00, 0x64, 0x00, 0xF7, 0xF6, 0x00, 0x0C},
        {0xCF, 0x00, 0xF0, 0x84, 0x00, 0xE0, 0xC0, 0xF7, 0xF4, 0x00, 0x0E},
        {0x50, 0x00, 0xF2, 0x52, 0x03, 0x40, 0x00, 0xF6, 0x16, 0x00, 0x0E},
        {0x82, 0x0D, 0x60, 0xF6, 0x01, 0xE2, 0x04, 0xF0, 0xF6, 0x00, 0x08},
        {0x81, 0x0D, 0x60, 0xF6, 0x01, 0xE2, 0x03, 0xF0, 0xF6, 0x00, 0x08},
        {0x40, 0x06, 0x23, 0xF0, 0x02, 0xC2, 0x0D, 0xF2, 0xF0, 0x01, 0x04},
        {0x50, 0x00, 0xF2, 0x52, 0x03, 0x40, 0x09, 0xF6, 0x16, 0x00, 0x0E},
    };
    for (int i = 1; i <= 26; ++i) {
        const uint8_t* record = songImage + 48 + 34 * (i - 1);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(record[k], 0x00) << "instrument " << i;
        for (int k = 20; k < 23; ++k) EXPECT_EQ(record[k], 0xFF) << "instrument " << i;
        const uint8_t* d = record + 23;
        int listed = -1;
        for (int k = 0; k < 14; ++k) {
            if (withData[k] == i) listed = k;
        }
        for (int k = 0; k < 11; ++k) {
            EXPECT_EQ(d[k], listed < 0 ? 0 : data[listed][k])
                << "instrument " << i << " byte " << k;
        }
    }
}

// Every event with command `command` in the song as played: (order entry,
// row, channel, parameter), over the first pass of the order list.
struct Placed {
    int order, row, channel, param;
    bool operator==(const Placed&) const = default;
};
std::vector<Placed> eventsWithCommand(int command) {
    const songfile::Module& m = shipped();
    std::vector<Placed> found;
    for (int o = 0; o < m.songLength; ++o) {
        for (int c = 0; c < 9; ++c) {
            const auto* t = m.track(m.patterns[m.orders[o]][c]);
            int row = 0;
            for (const auto& item : t->items) {
                if (!item.stretch && item.event.command == command) {
                    found.push_back({o, row, c, item.event.param});
                }
                row += item.rows;
            }
        }
    }
    return found;
}

TEST(ShippedSong, TempoAndSpeedOnTheFirstRowOnly) {
    const std::vector<Placed> expected = {{0, 0, 0, 50}, {0, 0, 1, 3}, {2, 0, 0, 50}, {2, 0, 1, 3}};
    EXPECT_EQ(eventsWithCommand(7), expected);  // order 2 plays pattern 2 again
}

TEST(ShippedSong, TheJumpToOrderTwoEndsTheLastOrder) {
    const std::vector<Placed> expected = {{19, 63, 0, 2}};
    EXPECT_EQ(eventsWithCommand(5), expected);
}

}  // namespace
