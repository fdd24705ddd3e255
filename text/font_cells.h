// The font sheet's layout, the one definition the intro's glyph tables, the
// asset compiler and the artwork generator share: a sheet as wide as the
// screen, in glyph rows of 16 x 17 cells, and where each character's cell lies.
//
//   glyph row 0 (sheet rows 0-16):  'A'-'S' in cells 0-18, '.' in cell 19
//   glyph row 1 (sheet rows 17-33): 'T'-'Z' in cells 0-6, '!' in 7, the
//                                   apostrophe in 8, a ball no character shows
//                                   in 9, '0'-'9' in cells 10-19
//   glyph row 2 (sheet rows 34-50): ',' in cell 0
//
// The embedded sheet stops right after the last pixel of the last cell: sheet
// rows 0-49 whole and the first 16 bytes of row 50.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int16_t kGlyphWidth = 16;
constexpr int16_t kGlyphHeight = 17;
constexpr int16_t kFontSheetWidth = 320;
constexpr int16_t kFontSheetHeight = 3 * kGlyphHeight;

// Characters with consecutive codes in consecutive cells of one glyph row: a
// few runs keep the table that the intro's start-up walks small.
struct FontCellRun {
    char first;
    uint8_t count;
    int16_t x;    // sheet column of the first cell's left edge
    int16_t row;  // sheet row of the cells' top edge
};

constexpr FontCellRun kFontCellRuns[] = {
    {'A', 19, 0, 0},    {'.', 1, 304, 0},   {'T', 7, 0, 17}, {'!', 1, 112, 17},
    {'\'', 1, 128, 17}, {'0', 10, 160, 17}, {',', 1, 0, 34},
};

struct FontCell {
    char c;
    int16_t x;
    int16_t row;
};

// The cell of `c`; row -1 when the font has none (the space has none: it
// draws nothing).
constexpr FontCell fontCell(char c) {
    for (const FontCellRun& run : kFontCellRuns) {
        const int k = c - run.first;
        if (k >= 0 && k < run.count) {
            return FontCell{c, static_cast<int16_t>(run.x + kGlyphWidth * k), run.row};
        }
    }
    return FontCell{c, -1, -1};
}
constexpr bool inFontSheet(char c) {
    return fontCell(c).row >= 0;
}

constexpr size_t fontCellCount() {
    size_t n = 0;
    for (const FontCellRun& run : kFontCellRuns) n += run.count;
    return n;
}

// Every cell, run after run.
struct FontCells {
    FontCell at[fontCellCount()];
    constexpr const FontCell* begin() const { return at; }
    constexpr const FontCell* end() const { return at + fontCellCount(); }
};
constexpr FontCells allFontCells() {
    FontCells cells{};
    size_t i = 0;
    for (const FontCellRun& run : kFontCellRuns) {
        for (int k = 0; k < run.count; ++k)
            cells.at[i++] = fontCell(static_cast<char>(run.first + k));
    }
    return cells;
}

// The bytes of the embedded sheet: up to the end of the last cell's last row.
constexpr uint16_t fontSheetBytes() {
    uint16_t bytes = 0;
    for (const FontCell& cell : allFontCells()) {
        const uint16_t end = static_cast<uint16_t>((cell.row + kGlyphHeight - 1) * kFontSheetWidth +
                                                   cell.x + kGlyphWidth);
        if (end > bytes) bytes = end;
    }
    return bytes;
}
constexpr uint16_t kFontSheetBytes = fontSheetBytes();
static_assert(kFontSheetBytes == 50 * 320 + 16, "the sheet ends with the comma's cell");
static_assert(fontCellCount() == 40, "A-Z, 0-9, '!', '.', ',' and the apostrophe");
