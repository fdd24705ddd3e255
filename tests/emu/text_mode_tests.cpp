// The text screen: DOS's console into the text memory, the BIOS's cursor, and
// the picture the adapter makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/emu/bios_data.h"
#include "pc/emu/machine.h"
#include "pc/emu/text_mode.h"
#include "pc/pc.h"

namespace {

using emu::Machine;
using emu::TextScreen;

// Row `row` of the text memory as characters, trailing blanks dropped.
std::string textRow(const emu::Memory& memory, int row) {
    std::string text;
    for (int column = 0; column < TextScreen::kColumns; ++column) {
        text += char(memory.read8(TextScreen::kMemoryAddress + (row * 80 + column) * 2));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Cursor {
    int column, row;
    bool operator==(const Cursor&) const = default;
};

Cursor cursorOf(const emu::Memory& memory) {
    return {memory.read8(emu::bios::kCursorColumn), memory.read8(emu::bios::kCursorRow)};
}

TEST(TextMode, TheTeletypeMovesTheCursorAsDosConsolesDo) {
    const std::string eighty(80, 'x');
    struct Case {
        const char* name;
        std::string output;
        std::vector<std::string> rows;  // rows 0, 1, ... afterwards
        Cursor cursor;
    } cases[] = {
        {"carriage return, line feed", "ab\r\ncd", {"ab", "cd"}, {2, 1}},
        {"a return alone goes back over the line", "abc\rX", {"Xbc"}, {1, 0}},
        {"a line feed alone keeps the column", "ab\ncd", {"ab", "  cd"}, {4, 1}},
        {"backspace stops at the first column", "a\b\bZ", {"Z"}, {1, 0}},
        {"the bell draws nothing", "a\ab", {"ab"}, {2, 0}},
        {"the 81st character starts the next line", eighty + "y", {eighty, "y"}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        emu::resetTextCursor(m.memory());
        emu::teletype(m.memory(), c.output.data(), c.output.size());
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(textRow(m.memory(), row), c.rows[row]);
        EXPECT_EQ(cursorOf(m.memory()), c.cursor);
    }
}

TEST(TextMode, ALineFeedOnTheLastRowScrollsTheScreenUp) {
    Machine m;
    emu::resetTextCursor(m.memory());
    std::string lines;
    for (int i = 0; i < 26; ++i) lines += "line " + std::to_string(i) + "\r\n";
    emu::teletype(m.memory(), lines.data(), lines.size());
    EXPECT_EQ(textRow(m.memory(), 0), "line 2");
    EXPECT_EQ(textRow(m.memory(), 23), "line 25");
    EXPECT_EQ(textRow(m.memory(), 24), "");
    // The new last row is blank in light grey on black.
    EXPECT_EQ(m.memory().read16(TextScreen::kMemoryAddress + 24 * 160), 0x0720);
    EXPECT_EQ(cursorOf(m.memory()), (Cursor{0, 24}));
}

// What a run of the intro leaves: the mode set clears the command line that
// started it, the output comes from the top, and DOS's prompt follows.
TEST(TextMode, AProgramsOutputLandsUnderTheCommandLineAndThePromptFollowsIt) {
    Machine m;
    m.run([] {
        pc::biosSetVideoMode(0x03);
        pc::dosWrite("first line\r\nsecond\r\n", 20);
        pc::dosExit(0);
    });
    const std::vector<std::string> rows = {"first line", "second", "", "C:\\>", ""};
    for (size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(textRow(m.memory(), row), rows[row]);
    EXPECT_EQ(cursorOf(m.memory()), (Cursor{4, 3}));
    EXPECT_EQ(m.standardOutput(), "first line\r\nsecond\r\n");

    // Without the mode set the command line stays above the output.
    Machine kept;
    kept.run([] {
        pc::dosWrite("hi\r\n", 4);
        pc::dosExit(0);
    });
    EXPECT_EQ(textRow(kept.memory(), 0), "C:\\>INTRO");
    EXPECT_EQ(textRow(kept.memory(), 1), "hi");
    EXPECT_EQ(textRow(kept.memory(), 3), "C:\\>");
}

TEST(TextMode, OutputToAFileThatFillsUpAndAModeOtherThanTextReachNoScreen) {
    emu::MachineOptions toFile;
    toFile.stdoutCapacity = 100;
    Machine file(toFile);
    file.run([] {
        pc::biosSetVideoMode(0x03);
        pc::dosWrite("to the file\r\n", 13);
        pc::dosExit(0);
    });
    EXPECT_EQ(textRow(file.memory(), 0), "");
    EXPECT_EQ(textRow(file.memory(), 1), "C:\\>");

    Machine graphics;
    graphics.run([] {
        pc::biosSetVideoMode(0x13);
        pc::dosWrite("unseen", 6);
        pc::dosExit(0);
    });
    EXPECT_EQ(textRow(graphics.memory(), 0), "C:\\>INTRO");
    EXPECT_EQ(textRow(graphics.memory(), 1), "");
}

// The picture of one cell: nine dots by sixteen lines at (column, row).
std::vector<uint8_t> cellOf(const std::vector<uint8_t>& pixels, int column, int row) {
    std::vector<uint8_t> cell;
    for (int line = 0; line < 16; ++line) {
        const size_t at = (size_t(row) * 16 + line) * TextScreen::kWidth + column * 9;
        cell.insert(cell.end(), pixels.begin() + at, pixels.begin() + at + 9);
    }
    return cell;
}

TEST(TextMode, CellsAreTheFontsGlyphsInTheirAttributesColours) {
    Machine m;
    m.vga().setMode(0x03);
    emu::Memory& memory = m.memory();
    memory.write16(TextScreen::kMemoryAddress + 0, 0x1E41);  // 'A', yellow on blue
    memory.write16(TextScreen::kMemoryAddress + 2, 0x07C4);  // a horizontal line
    memory.write16(TextScreen::kMemoryAddress + 4, 0x072D);  // '-'
    memory.write16(TextScreen::kMemoryAddress + 6, 0x8F58);  // 'X', blinking white
    memory.write8(emu::bios::kCursorColumn, 10);             // the cursor away from them
    std::vector<uint8_t> pixels(TextScreen::kWidth * TextScreen::kHeight);
    m.vga().renderIndexed(pixels.data(), 0);

    const std::vector<uint8_t> a = cellOf(pixels, 0, 0);
    for (int line = 0; line < 16; ++line) {
        for (int dot = 0; dot < 9; ++dot) {
            const bool set = dot < 8 && (emu::kVgaFont[uint8_t('A')][line] & (0x80 >> dot));
            // Yellow is DAC entry 3Eh, blue 01h.
            ASSERT_EQ(a[line * 9 + dot], set ? 0x3E : 0x01) << "line " << line << " dot " << dot;
        }
    }
    // A line-drawing character runs on through the ninth dot; '-' does not.
    const int row = [] {
        for (int line = 0; line < 16; ++line) {
            if (emu::kVgaFont[0xC4][line]) return line;
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    EXPECT_EQ(cellOf(pixels, 1, 0)[row * 9 + 8], 0x07);
    const std::vector<uint8_t> dash = cellOf(pixels, 2, 0);
    for (int line = 0; line < 16; ++line) EXPECT_EQ(dash[line * 9 + 8], 0x00);
    // The blinking character shows in the first 16 frames, not in the next 16.
    std::vector<uint8_t> later(pixels.size());
    m.vga().renderIndexed(later.data(), 16);
    EXPECT_NE(cellOf(pixels, 3, 0), std::vector<uint8_t>(144, 0x00));
    EXPECT_EQ(cellOf(later, 3, 0), std::vector<uint8_t>(144, 0x00));
}

TEST(TextMode, TheCursorBlinksEveryEightFramesOnLinesThirteenAndFourteen) {
    Machine m;
    m.vga().setMode(0x03);
    m.memory().write8(emu::bios::kCursorColumn, 5);
    m.memory().write8(emu::bios::kCursorRow, 2);
    std::vector<uint8_t> pixels(TextScreen::kWidth * TextScreen::kHeight);
    for (uint64_t frame : {0, 7, 8, 15, 16}) {
        SCOPED_TRACE(frame);
        m.vga().renderIndexed(pixels.data(), frame);
        const bool lit = (frame / 8) % 2 == 0;
        const std::vector<uint8_t> cell = cellOf(pixels, 5, 2);
        for (int line = 0; line < 16; ++line) {
            const bool drawn = lit && (line == 13 || line == 14);
            EXPECT_EQ(cell[line * 9], drawn ? 0x07 : 0x00) << "line " << line;
            EXPECT_EQ(cell[line * 9 + 8], drawn ? 0x07 : 0x00) << "line " << line;
        }
    }
    // Hidden through the BIOS's shape (bit 5 of the first line).
    m.memory().write8(emu::bios::kCursorTop, 0x26);
    m.vga().renderIndexed(pixels.data(), 0);
    EXPECT_EQ(cellOf(pixels, 5, 2), std::vector<uint8_t>(144, 0x00));
}

TEST(TextMode, DosWaitsAtItsPromptWithTheClockRunning) {
    Machine m;
    m.run([] { pc::dosExit(0); });
    const emu::Time ended = m.now();
    std::vector<uint64_t> retraces;
    m.onRetrace = [&](uint64_t n) { retraces.push_back(n); };
    const uint32_t ticks = m.memory().read32(emu::bios::kTimeOfDay);
    ASSERT_TRUE(m.waitAtPrompt(ended + emu::fromMilliseconds(1000)));
    EXPECT_GE(m.now(), ended + emu::fromMilliseconds(1000));
    EXPECT_NEAR(double(retraces.size()), 70.086, 1.0);
    // The system's timer handler goes on counting the time of day.
    EXPECT_NEAR(double(m.memory().read32(emu::bios::kTimeOfDay) - ticks), 18.2, 1.0);
    // A halt ends the wait where it is.
    m.onRetrace = [&](uint64_t) { m.requestHalt(); };
    const emu::Time before = m.now();
    m.waitAtPrompt(before + emu::fromMilliseconds(1000));
    EXPECT_LT(m.now(), before + emu::fromMilliseconds(20));
}

}  // namespace
