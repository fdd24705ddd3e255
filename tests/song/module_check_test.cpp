// The module checker: each broken file breaks one limit and is refused with
// a reason naming it; files at the edge of a limit pass.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/song/module_builder.h"
#include "tools/songpack/module.h"

namespace {

using songtest::event;
using songtest::ModuleSpec;
using songtest::smallSpec;
using songtest::stretch;

struct Refusal {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* reason;  // a part of the message
};

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The small module's track records start after one pattern and the count.
constexpr size_t kFirstRecord = songfile::kPatternTableAt + songfile::kPatternBytes + 2;

const Refusal kRefusals[] = {
    {"ShorterThanTheHeader", [] { return std::vector<uint8_t>(1071, 0); }, "shorter than the 1072"},
    {"LongerThanTheFormatAddresses",
     [] {
         auto b = smallSpec().bytes();
         b.resize(65536, 0);
         return b;
     },
     "the file is 65536 bytes, 1 more than the 65535 a module can be"},
    {"SongLengthZero", [] { return withByte(smallSpec().bytes(), songfile::kSongLengthAt, 0); },
     "songLength is 0"},
    {"SongLength129", [] { return withByte(smallSpec().bytes(), songfile::kSongLengthAt, 129); },
     "songLength is 129"},
    {"LastPattern255", [] { return withByte(smallSpec().bytes(), songfile::kLastPatternAt, 255); },
     "lastPattern is 255"},
    {"PlayedOrderBeyondLastPattern",
     [] {
         auto m = smallSpec();
         m.songLength = 2;
         m.orders = {0, 1};
         return m.bytes();
     },
     "order entry 1 names pattern 1"},
    {"EntryAfterTheLastBeyondLastPattern",
     [] {
         auto m = smallSpec();
         m.orders = {0, 7};  // entry 1 is read by a pattern break on entry 0
         return m.bytes();
     },
     "order entry 1 names pattern 7"},
    {"EntryAfter128IsTheFirstReservedByte",
     [] {
         auto m = smallSpec();
         m.songLength = 128;
         m.orders.assign(128, 0);
         return withByte(m.bytes(), songfile::kReservedAt, 3);
     },
     "order entry 128 names pattern 3"},
    {"PatternTableCutShort",
     [] {
         auto m = smallSpec();
         m.lastPattern = 3;
         auto b = m.bytes();
         b.resize(songfile::kPatternTableAt + 30);
         return b;
     },
     "too short for 4 patterns"},
    {"TrackCountZero",
     [] {
         auto m = smallSpec();
         m.trackCount = 0;
         return m.bytes();
     },
     "trackCount is 0"},
    {"TrackCount577",
     [] {
         auto m = smallSpec();
         m.trackCount = 577;
         return m.bytes();
     },
     "trackCount is 577"},
    {"MoreRecordsCountedThanGiven",
     [] {
         auto m = smallSpec();
         m.trackCount = 3;
         return m.bytes();
     },
     "track record 3 of 3: the file ends inside the number"},
    {"TrackNumber576",
     [] {
         auto m = smallSpec();
         m.tracks.push_back({576, stretch(64)});
         return m.bytes();
     },
     "number 576; track numbers are below 576"},
    {"TrackEndsBeforeSixtyFourRows",
     [] {
         auto m = smallSpec();
         m.tracks[1].items = stretch(63);
         return m.bytes();
     },
     "track 1 ends outside the file after 63 rows"},
    {"EventCutByTheEndOfTheFile",
     [] {
         auto b = smallSpec().bytes();
         b.resize(kFirstRecord + 3);  // the number word and one byte of the event
         return b;
     },
     "track 0 ends outside the file inside an event"},
    {"StretchOfZeroRows",
     [] {
         auto m = smallSpec();
         m.tracks[1].items = {0x80, 0xC0};
         return m.bytes();
     },
     "empty stretch of 0 rows (byte 80h)"},
    {"NoteThirteen",
     [] {
         auto m = smallSpec();
         auto items = event(13, 4, 1, 0, 0);
         items.push_back(0xBF);
         m.tracks[1].items = items;
         return m.bytes();
     },
     "track 1 row 0 has note 13"},
    {"Instrument27",
     [] {
         auto m = smallSpec();
         auto items = stretch(5);
         const auto e = event(1, 4, 27, 0, 0);
         items.insert(items.end(), e.begin(), e.end());
         items.push_back(0xBA);
         m.tracks[1].items = items;
         return m.bytes();
     },
     "track 1 row 5 has instrument 27"},
    {"PlayedPatternNamesAnUndefinedTrack",
     [] {
         auto m = smallSpec();
         m.patterns[0][4] = 9;
         return m.bytes();
     },
     "pattern 0 (order entry 0) has track 9 on channel 4, which no track record defines"},
    {"PlayedPatternNamesTrack576",
     [] {
         auto m = smallSpec();
         m.patterns[0][8] = 576;
         return m.bytes();
     },
     "has track 576 on channel 8, above the highest track number 575"},
};

class RefusedModule : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedModule, IsRefusedWithItsReason) {
    const auto bytes = GetParam().make();
    const auto result = songfile::loadModule(bytes);
    EXPECT_FALSE(result.module.has_value());
    EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line";
}

void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

INSTANTIATE_TEST_SUITE_P(OneLimitEach, RefusedModule, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleCheck, AcceptsTheSmallModuleAndDecodesIt) {
    const auto result = songfile::loadModule(smallSpec().bytes());
    ASSERT_TRUE(result.module) << result.error;
    const songfile::Module& m = *result.module;
    ASSERT_EQ(m.tracks.size(), 2u);
    EXPECT_EQ(m.tracks[0].dataOffset, kFirstRecord + 2);
    ASSERT_EQ(m.tracks[0].items.size(), 2u);
    EXPECT_EQ(m.tracks[0].items[0].event, (songfile::Event{1, 4, 1, 7, 50}));
    EXPECT_EQ(m.tracks[1].endOffset, m.size);
    EXPECT_EQ(m.trailingBytes, 0u);
}

TEST(ModuleCheck, AStretchMayCarryATrackPastSixtyFourRows) {
    auto m = smallSpec();
    std::vector<uint8_t> items = stretch(60);
    const auto e = event(0, 0, 0, 4, 10);
    items.insert(items.end(), e.begin(), e.end());
    items.push_back(0x88);  // rows 61..68: the track ends after this byte
    m.tracks[1].items = items;
    m.tracks.push_back({2, stretch(64)});
    const auto result = songfile::loadModule(m.bytes());
    ASSERT_TRUE(result.module) << result.error;
    EXPECT_EQ(result.module->tracks[1].rows, 69);
    EXPECT_EQ(result.module->tracks[2].offset, result.module->tracks[1].endOffset);
}

TEST(ModuleCheck, ThePatternsNoEntryCanReachAreNotChecked) {
    auto m = smallSpec();
    m.lastPattern = 1;
    m.patterns.push_back({9, 9, 9, 9, 9, 9, 9, 9, 9});  // pattern 1: undefined tracks, unplayed
    const auto result = songfile::loadModule(m.bytes());
    EXPECT_TRUE(result.module) << result.error;
}

TEST(ModuleCheck, TheLaterOfTwoRecordsWithOneNumberIsTheTrack) {
    auto m = smallSpec();
    m.tracks.push_back({1, event(2, 3, 1, 0, 0)});
    m.tracks.back().items.push_back(0xBF);
    const auto result = songfile::loadModule(m.bytes());
    ASSERT_TRUE(result.module) << result.error;
    EXPECT_EQ(result.module->track(1), &result.module->tracks[2]);
}

TEST(ModuleCheck, BytesAfterTheLastRecordAreCountedNotRefused) {
    auto bytes = smallSpec().bytes();
    bytes.push_back(0xEE);
    const auto result = songfile::loadModule(bytes);
    ASSERT_TRUE(result.module) << result.error;
    EXPECT_EQ(result.module->trailingBytes, 1u);
}

TEST(ModulePrinter, PrintsTheStructureOfASmallModule) {
    auto m = smallSpec();
    m.tracks[1].items = stretch(2);
    const auto e = event(10, 3, 2, 8, 20);
    m.tracks[1].items.insert(m.tracks[1].items.end(), e.begin(), e.end());
    m.tracks[1].items.push_back(0xBD);
    const auto result = songfile::loadModule(m.bytes());
    ASSERT_TRUE(result.module) << result.error;
    std::ostringstream out;
    songfile::printModule(*result.module, out);
    const std::string text = out.str();
    const char* const expected[] = {
        "module: 1105 bytes\n",
        "title: (24 zero bytes)\n",
        "version: 11h\n",
        "songLength: 1\n",
        "lastPattern: 0 (1 patterns)\n",
        "trackCount: 2 (at offset 1090)\n",
        "  no data: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26\n",
        "order list (1 played):\n  0\n  not played, entries 1-127: 00*127\n",
        "  0: 0 0 0 0 0 0 0 0 1\n",
        "track 0 at offset 1092, items from 1094, 4 bytes, 64 rows\n"
        "  00  @1094   C-4 01 7 50\n"
        "  01  @1097   --- .. . ..   empty x63\n"
        "  02          --- .. . ..\n",
        "track 1 at offset 1098, items from 1100, 5 bytes, 64 rows\n"
        "  00  @1100   --- .. . ..   empty x2\n"
        "  01          --- .. . ..\n"
        "  02  @1101   A-3 02 8 20\n"
        "  03  @1104   --- .. . ..   empty x61\n",
    };
    for (const char* part : expected) {
        EXPECT_NE(text.find(part), std::string::npos) << "missing:\n" << part << "\nin:\n" << text;
    }
}

TEST(CellNotation, NamesEveryFieldAndKeepsBareEventsVisible) {
    struct Case {
        songfile::Event e;
        const char* text;
    };
    const Case cases[] = {
        {{1, 4, 3, 0, 0}, "C-4 03 . .."},   {{2, 7, 26, 8, 127}, "C#7 26 8 127"},
        {{12, 0, 1, 0, 37}, "B-0 01 0 37"}, {{0, 0, 0, 4, 0}, "--- .. 4 00"},
        {{0, 0, 0, 0, 0}, "--- .. 0 .."},   {{0, 5, 0, 15, 9}, "--5 .. F 09"},
    };
    for (const Case& c : cases) EXPECT_EQ(songfile::formatEvent(c.e), c.text);
}

}  // namespace
