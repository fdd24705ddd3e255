// The song source packer: a small good source, and a table of broken ones,
// each breaking one rule at a known line.
#include "tools/songpack/song_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/songpack/module.h"

namespace {

// Eleven characters, the same width as the note cell the good source uses. replaceCell overwrites
// exactly this many, so cells of another width would leave stray characters behind or cut into the
// next bar.
const std::string kEmpty = "--- .. . ..";

// A source as lines: a header, one instrument, the order list, pattern 0 on
// tracks 0 and 1 (channel 8), and pattern 1 sharing track 0 on channel 3.
struct Source {
    std::vector<std::string> lines;

    static Source good() {
        Source s;
        s.lines = {
            "; a comment line",
            "title \"Test\"",
            "version 11",
            "namebytes 00*20 FF FF FF",
            "instrument 1  E0 00 A8 58 00  C0 00 F6 F8 00  08   ; bass",
            "order 0 1",
        };
        s.addPattern(0, "0 0 0 0 0 0 0 0 1");
        s.addPattern(1, "2 2 2 0 2 2 2 2 2");
        return s;
    }
    void addPattern(int number, const std::string& tracks) {
        lines.push_back("pattern " + std::to_string(number) + " tracks " + tracks);
        for (int r = 0; r < 64; ++r) {
            std::string row = (r < 10 ? "0" : "") + std::to_string(r) + " ";
            for (int c = 0; c < 9; ++c) {
                // track 0 (channels 0-7 of pattern 0, channel 3 of pattern 1): a note on row 0
                const bool trackZero = number == 0 ? c < 8 : c == 3;
                // Channels that play one track must agree in their cells, or the packer reports
                // that the shared track differs. So the row 0 note stands in all nine places where
                // track 0 is played: eight channels of pattern 0 and one of pattern 1.
                const bool note = trackZero && r == 0;
                row += "| " + (note ? std::string("C-4 01 7 50") : kEmpty) + " ";
            }
            lines.push_back(row + "|");
        }
    }
    // The 1-based line number of the first line starting with `prefix`.
    int lineOf(const std::string& prefix, int nth = 0) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            // nth goes down on matching lines only, since && skips the decrement on the others.
            // With nth = 1 the first match compares 1 with 0 and lowers it, and the second match
            // returns. A negative nth matches nothing.
            if (lines[i].rfind(prefix, 0) == 0 && nth-- == 0) return int(i) + 1;
        }
        ADD_FAILURE() << "no line " << prefix;
        return 0;
    }
    std::string text() const {
        std::string t;
        // The last line gets its newline too, so lines[i] is line i + 1 of the text and lineOf
        // counts as the packer does.
        for (const auto& l : lines) t += l + "\n";
        return t;
    }
};

TEST(SongText, PacksTheGoodSource) {
    const auto packed = songtext::packSong(Source::good().text());
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not read
    // from an empty list.
    ASSERT_TRUE(packed.errors.empty()) << packed.errors[0].line << ": " << packed.errors[0].rule;
    const auto loaded = songfile::loadModule(packed.image);
    ASSERT_TRUE(loaded.module) << loaded.error;
    const songfile::Module& m = *loaded.module;
    EXPECT_EQ(m.title[0], 'T');
    EXPECT_EQ(m.version, 0x11);
    EXPECT_EQ(m.songLength, 2);
    EXPECT_EQ(m.lastPattern, 1);
    EXPECT_EQ(m.instruments[0].data[0], 0xE0);
    // Index 19 is the last of the twenty zeros, and 22 the last FF. The next check looks at
    // instrument 26, which has no line in the source: the name bytes reach the instruments that
    // are not given as well.
    EXPECT_EQ(m.instruments[0].name[19], 0x00);
    EXPECT_EQ(m.instruments[25].name[22], 0xFF);
    // Tracks 0, 1 and 2, in increasing number, each packed once.
    ASSERT_EQ(m.tracks.size(), 3u);
    EXPECT_EQ(m.tracks[0].number, 0);
    EXPECT_EQ(m.tracks[0].items.size(), 2u);  // the event, then a stretch of 63
    EXPECT_EQ(m.tracks[0].items[1].rows, 63);
    EXPECT_EQ(m.tracks[2].items.size(), 1u);  // 64 empty rows are one byte, C0h
    EXPECT_EQ(packed.image[m.tracks[2].dataOffset], 0xC0);
    EXPECT_EQ(m.patterns[1][3], 0);
}

// One edit of the good source and the first error it must cause. A negative nth stands for an
// error about the song as a whole, expected at the last line; lineStart is then unused.
struct Broken {
    const char* name;
    void (*breakIt)(Source&);
    const char* lineStart;  // the line the error names: the first starting so
    int nth;                // (the nth such line)
    const char* rule;       // a part of the rule
};

// The prefix is looked up in the lines as they stand now, so after an edit that changes how a line
// starts, a later call has to use the new start.
void replaceLine(Source& s, const std::string& prefix, const std::string& by, int nth = 0) {
    s.lines[s.lineOf(prefix, nth) - 1] = by;
}
// The cell of `channel` in the row line starting with `row`, of the nth such line.
void replaceCell(Source& s, const std::string& row, int channel, const std::string& cell,
                 int nth = 0) {
    std::string& line = s.lines[s.lineOf(row, nth) - 1];
    size_t at = 0;
    // After the loop, `at` is just past the bar that opens the channel's cell, and at + 1 skips
    // the blank. In "03 | --- .. . .. | ..." the bars of channels 0, 1 and 2 are at 3, 17 and 31,
    // so the cell of channel 2 starts at 33. The new cell may be longer than the old one, as "C-4
    // 01 4 128" is.
    for (int c = 0; c <= channel; ++c) at = line.find('|', at) + 1;
    line.replace(at + 1, kEmpty.size(), cell);
}

// The names become part of the test names, so googletest needs them unique and made of letters,
// digits or underscores. The test looks at the first error, so an edit must not cause another one
// on an earlier line.
const Broken kBroken[] = {
    {"UnknownWord", [](Source& s) { s.lines.insert(s.lines.begin() + 2, "tempo 125"); }, "tempo", 0,
     "unknown word 'tempo'"},
    {"TitleTooLong",
     [](Source& s) { replaceLine(s, "title", "title \"twenty-five characters, long\""); }, "title",
     0, "the field holds 24"},
    {"TitleGivenTwice", [](Source& s) { s.lines.insert(s.lines.begin() + 3, "title \"B\""); },
     "title", 1, "'title' is given twice (first at line 2)"},
    {"VersionNotAHexByte", [](Source& s) { replaceLine(s, "version", "version 0x11"); }, "version",
     0, "version wants one byte in hex"},
    {"NameBytesTooFew", [](Source& s) { replaceLine(s, "namebytes", "namebytes 00*20 FF FF"); },
     "namebytes", 0, "the 23 name bytes"},
    {"InstrumentTwentySeven",
     [](Source& s) {
         replaceLine(s, "instrument", "instrument 27 00 00 00 00 00 00 00 00 00 00 00");
     },
     "instrument", 0, "a number 1 to 26"},
    {"InstrumentTenBytes",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 00 00 00 00 00 00 00 00 00 00"); },
     "instrument", 0, "wants 11 data bytes"},
    {"InstrumentGivenTwice",
     [](Source& s) {
         // Index 5 is just behind the good instrument line, so this one is the second match, nth =
         // 1.
         s.lines.insert(s.lines.begin() + 5, "instrument 1  00 00 00 00 00  00 00 00 00 00  00");
     },
     "instrument", 1, "instrument 1 is given twice"},
    {"OrderNamesAMissingPattern", [](Source& s) { replaceLine(s, "order", "order 0 3"); }, "order",
     0, "order entry 1 names pattern 3, but the highest pattern is 1"},
    {"OrderListOver128",
     [](Source& s) {
         // The good order line has 2 entries. Twelve more lines of ten make 122, and the
         // thirteenth makes 132, the first total over 128. All go in behind the original, which is
         // match 0, so the line at fault is match 13.
         for (int i = 0; i < 13; ++i)
             s.lines.insert(s.lines.begin() + 6, "order 0 0 0 0 0 0 0 0 0 0");
     },
     "order", 13, "at most 128 entries"},
    {"NoOrderList", [](Source& s) { replaceLine(s, "order", "; no order"); }, "|", -1,
     "no order list"},
    {"PatternLineWithEightTracks",
     [](Source& s) {
         replaceLine(s, "pattern 1", "pattern 1 tracks 2 2 2 0 2 2 2 2");
         replaceLine(s, "order", "order 0");
     },
     "pattern 1", 0, "a pattern line is 'pattern N tracks"},
    {"TrackNumber576",
     [](Source& s) {
         replaceLine(s, "pattern 1", "pattern 1 tracks 2 2 2 0 2 2 2 2 576");
         replaceLine(s, "order", "order 0");
     },
     "pattern 1", 0, "track '576' of channel 8: track numbers are 0 to 575"},
    {"PatternGivenTwice",
     [](Source& s) {
         replaceLine(s, "pattern 1", "pattern 0 tracks 2 2 2 0 2 2 2 2 2");
         replaceLine(s, "order", "order 0");
     },
     "pattern 0", 1, "pattern 0 is given twice (first at line 7)"},
    {"PatternMissing",
     [](Source& s) {
         replaceLine(s, "pattern 1", "pattern 2 tracks 2 2 2 0 2 2 2 2 2");
         replaceLine(s, "order", "order 0 2");
     },
     "pattern 2", 0, "pattern 1 is missing"},
    {"RowOutOfOrder", [](Source& s) { s.lines[s.lineOf("05 ") - 1].replace(0, 2, "06"); }, "06 ", 0,
     "row 06 where row 5 comes next"},
    {"RowAfterRow63",
     [](Source& s) {
         // lineOf counts from 1, so used as an offset its result points just behind row 63, and
         // the copy lands before the line of pattern 1.
         s.lines.insert(s.lines.begin() + s.lineOf("63 "), s.lines[s.lineOf("63 ") - 1]);
     },
     "63 ", 1, "pattern 0 has a row after row 63"},
    {"PatternOfSixtyThreeRows",
     [](Source& s) { s.lines.erase(s.lines.begin() + s.lineOf("63 ", 1) - 1); }, "pattern 1", 0,
     "pattern 1 ends after 63 rows"},
    {"RowOutsideAPattern",
     [](Source& s) { s.lines.insert(s.lines.begin() + 6, s.lines[s.lineOf("10 ") - 1]); }, "10 ", 0,
     "a row outside a pattern"},
    {"RowOfEightCells",
     [](Source& s) {
         std::string& l = s.lines[s.lineOf("07 ") - 1];
         // The search starts one character before the closing bar, so it finds the bar that opens
         // the ninth cell. Erasing from there removes that cell and the bars on both sides, which
         // leaves eight cells.
         l.erase(l.rfind('|', l.size() - 2));
     },
     "07 ", 0, "row 07 has 8 cells"},
    {"CellOfThreeFields", [](Source& s) { replaceCell(s, "03 ", 2, "C-4 01 ..  "); }, "03 ", 0,
     "a cell is four fields"},
    {"NoteH", [](Source& s) { replaceCell(s, "03 ", 2, "H-4 01 . .."); }, "03 ", 0,
     "channel 2: note 'H-4'"},
    {"OctaveEight", [](Source& s) { replaceCell(s, "03 ", 2, "C-8 01 . .."); }, "03 ", 0,
     "note 'C-8'"},
    {"CellInstrument27", [](Source& s) { replaceCell(s, "03 ", 8, "C-4 27 . .."); }, "03 ", 0,
     "channel 8: instrument '27': instruments are 01 to 26"},
    {"CellInstrumentZero", [](Source& s) { replaceCell(s, "03 ", 8, "C-4 00 . .."); }, "03 ", 0,
     "instrument '00'"},
    {"CommandG", [](Source& s) { replaceCell(s, "03 ", 8, "C-4 01 G .."); }, "03 ", 0,
     "command 'G'"},
    {"Parameter128", [](Source& s) { replaceCell(s, "03 ", 8, "C-4 01 4 128"); }, "03 ", 0,
     "parameter '128': parameters are 0 to 127"},
    {"NoteWithoutInstrument", [](Source& s) { replaceCell(s, "03 ", 8, "C-4 .. 1 05"); }, "03 ", 0,
     "the note C-4 has no instrument"},
    {"SharedTrackDiffers", [](Source& s) { replaceCell(s, "09 ", 3, "--- .. 4 20", 1); }, "09 ", 1,
     "channel 3 plays track 0, which channel 0 of pattern 0 plays too, and their row 9 differs"},
    {"SharedTrackDiffersInOnePattern", [](Source& s) { replaceCell(s, "12 ", 5, "--- .. 4 20"); },
     "12 ", 0, "channel 5 plays track 0, which channel 0 of pattern 0 plays too"},
    {"SizeNotMet", [](Source& s) { s.lines.insert(s.lines.begin() + 3, "size 2000"); }, "size", 0,
     "fewer than 'size' asks for"},
    {"SizeAboveTheFormatsLimit",
     [](Source& s) { s.lines.insert(s.lines.begin() + 3, "size 65536"); }, "size", 0,
     "size wants the packed module's length in bytes, 1 to 65535"},
    {"LineLongerThanAnyValidOne",
     [](Source& s) { s.lines.insert(s.lines.begin() + 1, "; " + std::string(1023, 'x')); }, ";", 1,
     "the line is 1025 characters long; a line holds at most 1024"},
    {"NamedFieldUnknown",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 mod mult=1 attak=3"); },
     "instrument", 0, "instrument 2: 'attak=3': an instrument field is mod or car"},
    {"NamedFieldOutOfRange",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 car tl=64"); }, "instrument", 0,
     "'tl=64': car tl is 0 to 63"},
    {"NamedBitOutOfRange", [](Source& s) { replaceLine(s, "instrument", "instrument 2 mod am=2"); },
     "instrument", 0, "mod am is 0 to 1"},
    {"NamedConnectionWord", [](Source& s) { replaceLine(s, "instrument", "instrument 2 con=am"); },
     "instrument", 0, "con is fm (0) or add (1)"},
    {"NamedFieldTwice",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 mod ar=1 car ar=2 mod attack=3"); },
     "instrument", 0, "'mod ar' is given twice"},
    {"NamedFieldBeforeItsOperator",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 fb=1 ar=1 mod dr=1"); },
     "instrument", 0, "'ar=1' comes before 'mod' or 'car'"},
    {"NamedFieldWithoutValue",
     [](Source& s) { replaceLine(s, "instrument", "instrument 2 mod mult="); }, "instrument", 0,
     "'mult=': mod mult is 0 to 15"},
    {"NoteOfAnOctaveAlone", [](Source& s) { replaceCell(s, "03 ", 2, "--8 .. . .."); }, "03 ", 0,
     "note '--8'"},
    {"SongLargerThanTheFormatsLimit",
     [](Source& s) {
         // 38 patterns of nine tracks of their own, an event on every row.
         std::string order = "order 0 1";
         for (int p = 2; p < 40; ++p) {
             // Tracks 10p to 10p + 8 belong to pattern p alone: 20 to 28 for pattern 2, 390 to 398
             // for pattern 39. They stay clear of tracks 0 to 2 of the good source and below the
             // limit of 576.
             std::string tracks;
             for (int c = 0; c < 9; ++c) tracks += " " + std::to_string(10 * p + c);
             s.lines.push_back("pattern " + std::to_string(p) + " tracks" + tracks);
             for (int r = 0; r < 64; ++r) {
                 std::string row = (r < 10 ? "0" : "") + std::to_string(r) + " ";
                 // The row number as the parameter stays within 0 to 63, the range of a volume.
                 // With an event on each row there are no empty rows to pack into a stretch.
                 for (int c = 0; c < 9; ++c) row += "| --- .. 4 " + std::to_string(r) + " ";
                 s.lines.push_back(row + "|");
             }
             order += " " + std::to_string(p);
         }
         // The 38 added patterns take 1764 bytes each, 67032 together. The good source's own parts
         // add 1122, which gives the 68154 below.
         replaceLine(s, "order", order);
     },
     "|", -1, "the packed song is 68154 bytes, 2619 more than the 65535 a module can be"},
};

class BrokenSource : public testing::TestWithParam<Broken> {};

TEST_P(BrokenSource, StopsWithTheLineAndTheRule) {
    Source s = Source::good();
    GetParam().breakIt(s);
    const auto packed = songtext::packSong(s.text());
    ASSERT_FALSE(packed.errors.empty());
    EXPECT_TRUE(packed.image.empty());
    // Looked up after the edit, so lines the edit inserted are counted. For an error about the
    // whole song, the number of lines is also the number of the last line.
    const int line =
        GetParam().nth < 0 ? int(s.lines.size()) : s.lineOf(GetParam().lineStart, GetParam().nth);
    EXPECT_EQ(packed.errors[0].line, line) << packed.errors[0].rule;
    EXPECT_NE(packed.errors[0].rule.find(GetParam().rule), std::string::npos)
        << packed.errors[0].rule;
}

// Rows whose cells break no rule of their own can repeat one mistake many
// times: the first errors by line are kept, the rest only counted.
TEST(SongText, KeepsTheFirstErrorsByLineAndCountsTheRest) {
    Source s = Source::good();
    for (int i = 0; i < 5000; ++i)
        s.lines.insert(s.lines.begin() + 1, "tempo " + std::to_string(i));
    const auto packed = songtext::packSong(s.text());
    ASSERT_EQ(packed.errors.size(), songtext::kMostErrorsKept);
    for (size_t i = 0; i < packed.errors.size(); ++i) EXPECT_EQ(packed.errors[i].line, int(i) + 2);
    // 5000 unknown words, and nothing else wrong.
    EXPECT_EQ(packed.errorsNotKept, 5000 - songtext::kMostErrorsKept);
}

// The named form and the raw form of one instrument pack to the same bytes,
// whatever the order of the fields and whichever names they go by.
struct Named {
    const char* name;
    const char* line;
    const char* raw;
};

// Bytes 0 to 4 hold the mod fields, 5 to 9 the car fields, and byte 10 fb and con. In EveryField
// the mod half has am, vib and mult=2, 80h + 40h + 2 = C2h; ar=5 over dr=0 gives 50h, and fb=4
// with con=fm gives 4 * 2 + 0 = 08h. Two names are easily mixed up: sustain is the level sl, a
// half byte, while sus, also called hold, is the single bit 20h.
const Named kNamed[] = {
    {"EveryField",
     "instrument 1 mod mult=2 tl=13 ksl=0 ar=5 dr=0 sl=15 rr=6 wave=1 am=1 vib=1 sus=0 ksr=0  "
     "car mult=2 tl=7 ksl=0 ar=15 dr=0 sl=15 rr=6 wave=0 am=1 vib=1 sus=1 ksr=0  fb=4 con=fm",
     "C2 0D 50 F6 01 E2 07 F0 F6 00 08"},
    {"AnyOrderLongNames",
     "instrument 1 fb=2 car waveform=2 multiplier=2 level=6 attack=4 sustain=15 release=3 am=1 "
     "vibrato=1 mod vib=1 am=1 mult=2 tl=25 ar=5 sl=15 rr=3 wave=1",
     "C2 19 50 F3 01 C2 06 40 F3 02 04"},
    {"FieldsNotGivenAreZero", "instrument 1 car mult=1", "00 00 00 00 00 01 00 00 00 00 00"},
    {"HighBitsOfEachByte",
     "instrument 1 mod ksl=3 tl=63 ksr=1 hold=1 car ksl=2 keyrate=1 con=add fb=7",
     "30 FF 00 00 00 10 80 00 00 00 0F"},
    {"Additive", "instrument 1 con=add mod mult=15 keyscale=3 car decay=15 sustain=1",
     "0F C0 00 00 00 00 00 0F 10 00 01"},
};

class NamedInstrument : public testing::TestWithParam<Named> {};

TEST_P(NamedInstrument, PacksAsItsRawBytes) {
    // Both songs are the good source with one line replaced, so they differ in nothing but how
    // instrument 1 is written, and whole images can be compared.
    auto packWith = [](const std::string& line) {
        Source s = Source::good();
        replaceLine(s, "instrument", line);
        return songtext::packSong(s.text());
    };
    const auto named = packWith(GetParam().line);
    const auto raw = packWith(std::string("instrument 1 ") + GetParam().raw);
    // Both have to pack before the comparison: two refused sources would have equal, empty images.
    ASSERT_TRUE(raw.errors.empty()) << raw.errors[0].rule;
    ASSERT_TRUE(named.errors.empty()) << named.errors[0].rule;
    EXPECT_EQ(named.image, raw.image);
}

INSTANTIATE_TEST_SUITE_P(Forms, NamedInstrument, testing::ValuesIn(kNamed),
                         [](const auto& info) { return std::string(info.param.name); });

// Values the player takes outside their ranges: packed, with a warning at
// the cell's line that says what the player will do.
struct OutOfRange {
    const char* name;
    const char* cell;
    const char* warning;  // a part of it; "" = none
};

// An empty warning marks a value at a limit that must pass in silence, next to one that is past
// it. Row 70 becomes 70 - 64 = 6. The order list has entries 0 and 1, so a jump to 1 is the last
// valid one. In 100 the digit above 9 is the tens part, 100 / 10 = 10.
const OutOfRange kOutOfRange[] = {
    {"VolumeAbove63", "--- .. 4 99", "channel 8: volume 99 is above 63, the loudest"},
    {"Volume63", "--- .. 4 63", ""},
    {"SpeedZero", "--- .. 7 ..", "speed 0 is no speed"},
    {"SpeedOne", "--- .. 7 01", ""},
    {"BreakToRow70", "--- .. 6 70", "break to row 70, past row 63; the player breaks to row 6"},
    {"BreakToRow63", "--- .. 6 63", ""},
    {"JumpPastTheOrders", "--- .. 5 02", "jump to order 2, past the order list's 2 entries"},
    {"JumpToTheLastOrder", "--- .. 5 01", ""},
    {"ExtendedSixty", "--- .. 9 60", "extended command 60: tens digit 6 does nothing"},
    {"ExtendedFiftyNine", "--- .. 9 59", ""},
    {"CommandB", "--- .. B 10", "command B does nothing"},
    {"LevelsOfAHundred", "C-4 01 3 100", "set levels 100: the carrier's digit is above 9"},
};

class OutOfRangeValue : public testing::TestWithParam<OutOfRange> {};

TEST_P(OutOfRangeValue, IsPackedWithAWarningAtItsLine) {
    Source s = Source::good();
    // Channel 8 of pattern 0 plays track 1, which no other channel of this source plays, so the
    // changed cell cannot disagree with a shared track.
    replaceCell(s, "03 ", 8, GetParam().cell);
    const auto packed = songtext::packSong(s.text());
    ASSERT_TRUE(packed.errors.empty()) << packed.errors[0].rule;
    EXPECT_FALSE(packed.image.empty());
    const std::string expected = GetParam().warning;
    // A case without a warning needs its own branch: find("") succeeds on any string and would
    // prove nothing.
    if (expected.empty()) {
        EXPECT_TRUE(packed.warnings.empty()) << packed.warnings[0].rule;
        return;
    }
    ASSERT_EQ(packed.warnings.size(), 1u);
    EXPECT_EQ(packed.warnings[0].line, s.lineOf("03 "));
    EXPECT_NE(packed.warnings[0].rule.find(expected), std::string::npos) << packed.warnings[0].rule;
}

INSTANTIATE_TEST_SUITE_P(Values, OutOfRangeValue, testing::ValuesIn(kOutOfRange),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SongText, ReportsTheSizesOfASongTooLarge) {
    Source s = Source::good();
    std::string order = "order 0 1";
    for (int p = 2; p < 40; ++p) {
        std::string tracks;
        for (int c = 0; c < 9; ++c) tracks += " " + std::to_string(10 * p + c);
        s.lines.push_back("pattern " + std::to_string(p) + " tracks" + tracks);
        for (int r = 0; r < 64; ++r) {
            std::string row = (r < 10 ? "0" : "") + std::to_string(r) + " ";
            for (int c = 0; c < 9; ++c) row += "| --- .. 4 " + std::to_string(r) + " ";
            s.lines.push_back(row + "|");
        }
        order += " " + std::to_string(p);
    }
    replaceLine(s, "order", order);
    const auto packed = songtext::packSong(s.text());
    ASSERT_FALSE(packed.errors.empty());
    // The sizes are filled in although the song is refused, so they can show what takes up the
    // room.
    EXPECT_GT(packed.packedBytes, songfile::kLargestModule);
    ASSERT_EQ(packed.patternSizes.size(), 40u);
    // Pattern 1 names one track of its own (track 2, one stretch byte).
    EXPECT_EQ(packed.patternSizes[1].newTracks, std::vector<int>{2});
    // A track counts towards the first pattern that names it, so track 0 adds nothing here. The
    // pattern's entry is 18 bytes, two per channel; track 2 adds two bytes at the start of its
    // record and one stretch byte, 21 in all.
    EXPECT_EQ(packed.patternSizes[1].bytes, 18u + 3u);
    // Each big pattern: its entry and nine tracks of 64 events.
    EXPECT_EQ(packed.patternSizes[2].bytes, 18u + 9u * (2u + 64u * 3u));
    size_t sum = 1072 + 2;  // the header and the track count
    for (const auto& p : packed.patternSizes) sum += p.bytes;
    // 1074 + 27 for pattern 0 + 21 for pattern 1 + 38 * 1764 = 68154, so each byte of the module
    // is counted in one place and none is left out.
    EXPECT_EQ(sum, packed.packedBytes);
}

// googletest finds PrintTo through the namespace of its argument, so it must stay in the same one
// as the type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Named& n, std::ostream* out) {
    *out << n.name;
}
void PrintTo(const OutOfRange& o, std::ostream* out) {
    *out << o.name;
}

void PrintTo(const Broken& b, std::ostream* out) {
    *out << b.name;
}

INSTANTIATE_TEST_SUITE_P(OneRuleEach, BrokenSource, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
