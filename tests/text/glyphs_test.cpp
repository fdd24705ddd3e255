// The glyph tables and the four glyph primitives, on a screen painted with a
// marker colour that no glyph uses, so that every write shows.
#include "text/glyphs.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/data.h"
#include "intro/keyboard.h"
#include "tests/support/intro_harness.h"

namespace {

using test::IntroHarness;
using test::Screen;

constexpr uint8_t kMarker = 7;

// A rectangle of screen pixels and the cell pixel that lands on its top-left
// corner.
struct Region {
    int firstColumn, lastColumn, firstRow, lastRow;
    int cellColumn = 0, cellRow = 0;
};

Screen marked() {
    return Screen(320 * 200, kMarker);
}

void paste(Screen& s, char c, const Region& r) {
    const test::CellOrigin cell = test::cellOf(c);
    for (int y = r.firstRow; y <= r.lastRow; ++y) {
        for (int x = r.firstColumn; x <= r.lastColumn; ++x) {
            s[320 * y + x] = test::sheetPixel(cell.x + r.cellColumn + x - r.firstColumn,
                                              cell.row + r.cellRow + y - r.firstRow);
        }
    }
}

void fill(Screen& s, const Region& r, uint8_t colour) {
    for (int y = r.firstRow; y <= r.lastRow; ++y) {
        for (int x = r.firstColumn; x <= r.lastColumn; ++x) s[320 * y + x] = colour;
    }
}

// The screen after `call`, made on a marked screen.
Screen after(const std::function<void()>& call) {
    IntroHarness h({false, false, false});
    auto& memory = h.machine().memory();
    const auto result = h.run([&] {
        for (uint32_t i = 0; i < 64000; ++i) memory.write8(test::kFrameBufferAddress + i, kMarker);
        call();
    });
    EXPECT_EQ(result.end, emu::Machine::RunResult::End::returned);
    return h.screen();
}

TEST(GlyphTables, PlaceEveryCharacterAtItsCellAndEveryOtherCodeAtZero) {
    IntroHarness h;
    std::vector<int32_t> x, row;
    h.run([&] {
        buildGlyphTables();
        x.assign(glyphX, glyphX + kGlyphTableSize);
        row.assign(glyphRow, glyphRow + kGlyphTableSize);
    });
    ASSERT_EQ(kGlyphTableSize, 91) << "the tables end at 'Z'";
    for (int c = 0; c <= 'Z'; ++c) {
        const test::CellOrigin expected = test::cellOf(static_cast<char>(c));
        EXPECT_EQ(x[c], expected.x) << "glyphX of code " << c;
        EXPECT_EQ(row[c], expected.row) << "glyphRow of code " << c;
    }
    EXPECT_EQ(x['S'], 288);
    EXPECT_EQ(x['Z'], 96);
    EXPECT_EQ(x['9'], 304);
    EXPECT_EQ(row[','], 34);
}

// ---- drawing, clipped -------------------------------------------------------------

struct DrawCase {
    const char* name;
    int16_t x, y;
    std::vector<Region> written;  // nothing else changes
};

void expectDraws(void (*primitive)(int16_t, int16_t, uint8_t), char c,
                 const std::vector<DrawCase>& cases) {
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        Screen expected = marked();
        for (const auto& r : d.written) paste(expected, c, r);
        EXPECT_TRUE(test::sameScreen(after([&] { primitive(d.x, d.y, c); }), expected));
    }
}

TEST(DrawGlyph, CopiesTheWholeCellToColumnsOneTo319Only) {
    expectDraws(drawGlyph, 'M',
                {
                    {"inside the screen", 10, 100, {{10, 25, 100, 116}}},
                    {"x = -5: cell columns 6-15 land on columns 1-10, column 0 keeps its colour",
                     -5,
                     100,
                     {{1, 10, 100, 116, 6, 0}}},
                    {"x = 0: column 0 is never written", 0, 100, {{1, 15, 100, 116, 1, 0}}},
                    {"x = -14: only the last cell column shows, in column 1",
                     -14,
                     135,
                     {{1, 1, 135, 151, 15, 0}}},
                    {"x = -15: the last cell column would fall on column 0", -15, 135, {}},
                    {"x = 304: the whole cell up to column 319", 304, 135, {{304, 319, 135, 151}}},
                    {"x = 310: cell columns 0-9 on 310-319, nothing wraps to the next row",
                     310,
                     135,
                     {{310, 319, 135, 151}}},
                });
}

TEST(DrawGlyph, DrawsNothingForCellsWhollyOffTheLeftOrRightOfTheScreen) {
    std::vector<DrawCase> cases;
    for (int k = 1; k <= 17; ++k) {
        cases.push_back({"left of column 1", static_cast<int16_t>(-301 + 16 * k), 100, {}});
        cases.push_back({"right of column 319", static_cast<int16_t>(334 + 16 * k), 135, {}});
    }
    expectDraws(drawGlyph, 'W', cases);
}

TEST(DrawGlyphBanded, CopiesOnlyTheRowsOfTheTextBand) {
    expectDraws(drawGlyphBanded, 'H',
                {
                    {"y = 60: rows 60-76 lie above the band", 10, 60, {}},
                    {"y = 64: rows 64-80 lie above the band", 10, 64, {}},
                    {"y = 68: only cell row 16, on row 84", 10, 68, {{10, 25, 84, 84, 0, 16}}},
                    {"y = 72: cell rows 12-16 on rows 84-88", 10, 72, {{10, 25, 84, 88, 0, 12}}},
                    {"y = 84: the whole cell", 10, 84, {{10, 25, 84, 100}}},
                    {"y = 151: the whole cell, down to row 167", 266, 151, {{266, 281, 151, 167}}},
                    {"y = 155: cell rows 0-12 on rows 155-167", 10, 155, {{10, 25, 155, 167}}},
                    {"y = 167: only cell row 0, on row 167", 10, 167, {{10, 25, 167, 167}}},
                    {"y = 171: rows 171-187 lie below the band", 10, 171, {}},
                    {"y = 175: rows 175-191 lie below the band", 10, 175, {}},
                    {"x = 0: no column limit", 0, 100, {{0, 15, 100, 116}}},
                });
}

// Two cells less than 16 columns apart: the later one's background covers
// the earlier one.
TEST(DrawGlyph, CellsDrawnCloserThanSixteenColumnsCutIntoEachOther) {
    Screen expected = marked();
    paste(expected, 'A', {10, 19, 100, 116});
    paste(expected, 'B', {20, 35, 100, 116});
    EXPECT_TRUE(test::sameScreen(after([] {
                                     drawGlyph(10, 100, 'A');
                                     drawGlyph(20, 100, 'B');
                                 }),
                                 expected));
}

TEST(DrawGlyph, LettersTheMessagesNeverUseHaveCellsAndDraw) {
    for (char c : {'J', 'Q', 'Z'}) {
        SCOPED_TRACE(std::string("letter ") + c);
        Screen expected = marked();
        paste(expected, c, {10, 25, 100, 116});
        const Screen s = after([c] { drawGlyph(10, 100, static_cast<uint8_t>(c)); });
        EXPECT_TRUE(test::sameScreen(s, expected));
        int letterPixels = 0;
        for (int y = 100; y <= 116; ++y) {
            for (int x = 10; x <= 25; ++x) letterPixels += s[320 * y + x] != test::kBand;
        }
        EXPECT_GT(letterPixels, 0) << "the cell is empty";
    }
}

// ---- erasing -------------------------------------------------------------------------

struct EraseCase {
    const char* name;
    int16_t x, y;
    std::vector<Region> filled;  // with colour 2; nothing else changes
};

TEST(EraseGlyph, FillsSeventeenContiguousRunsThatWrapAtTheScreenEdges) {
    const EraseCase cases[] = {
        {"inside the screen", 10, 100, {{10, 25, 100, 116}}},
        {"x = -5: each run starts at column 315 of the row above",
         -5,
         100,
         {{315, 319, 99, 115}, {0, 10, 100, 116}}},
        {"x = 310: each run ends at column 5 of the row below",
         310,
         135,
         {{310, 319, 135, 151}, {0, 5, 136, 152}}},
        {"x = 334: every run lies in the row below, columns 14-29", 334, 135, {{14, 29, 136, 152}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen expected = marked();
        for (const auto& r : c.filled) fill(expected, r, test::kBand);
        EXPECT_TRUE(test::sameScreen(after([&] { eraseGlyph(c.x, c.y, 'A'); }), expected));
    }
}

TEST(EraseGlyphBanded, RemovesExactlyWhatDrawGlyphBandedDrew) {
    for (int16_t y : {60, 64, 68, 72, 84, 100, 151, 155, 167, 171, 175}) {
        SCOPED_TRACE("y = " + std::to_string(y));
        const Screen drawn = after([y] { drawGlyphBanded(42, y, 'K'); });
        const Screen erased = after([y] { eraseGlyphBanded(42, y, 'K'); });
        const Screen both = after([y] {
            drawGlyphBanded(42, y, 'K');
            eraseGlyphBanded(42, y, 'K');
        });
        // Where the draw wrote, the erase wrote colour 2; nowhere else.
        Screen expected = marked();
        for (size_t i = 0; i < expected.size(); ++i) {
            if (drawn[i] != kMarker) expected[i] = test::kBand;
        }
        EXPECT_TRUE(test::sameScreen(erased, expected));
        EXPECT_TRUE(test::sameScreen(both, expected));
    }
}

// ---- the space, and a pending Escape ------------------------------------------------

struct Primitive {
    const char* name;
    void (*call)(int16_t, int16_t, uint8_t);
};

const Primitive kPrimitives[] = {
    {"drawGlyph", drawGlyph},
    {"drawGlyphBanded", drawGlyphBanded},
    {"eraseGlyph", eraseGlyph},
    {"eraseGlyphBanded", eraseGlyphBanded},
};

TEST(GlyphPrimitives, TheSpaceDrawsAndErasesNothing) {
    for (const auto& p : kPrimitives) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(test::sameScreen(after([&] { p.call(10, 100, ' '); }), marked()));
    }
}

TEST(GlyphPrimitives, APendingEscapeRunsTheExitSequenceFirstEvenForTheSpace) {
    for (const auto& p : kPrimitives) {
        for (char c : {' ', 'E'}) {
            SCOPED_TRACE(std::string(p.name) + " of '" + c + "'");
            IntroHarness h({true, true, true});
            bool returned = false;
            const auto result = h.run([&] {
                escapePressed = 1;
                p.call(10, 100, static_cast<uint8_t>(c));
                returned = true;
            });
            EXPECT_FALSE(returned);
            ASSERT_EQ(result.end, emu::Machine::RunResult::End::exited) << result.fault;
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(h.frames(), test::kExitFrames) << "the whole take-down ran";
            EXPECT_EQ(h.machine().vga().mode(), 0x03);
            EXPECT_EQ(h.machine().standardOutput(),
                      std::string(creditLine1) + "\r\n" + creditLine2 + "\r\n");
        }
    }
}

}  // namespace
