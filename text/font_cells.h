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

#include <stdint.h>

constexpr int16_t kGlyphWidth = 16;
constexpr int16_t kGlyphHeight = 17;
constexpr int16_t kFontSheetWidth = 320;
constexpr int16_t kFontSheetHeight = 3 * kGlyphHeight;

struct FontCell {
    char c;
    int16_t x;    // sheet column of the cell's left edge
    int16_t row;  // sheet row of its top edge
};

constexpr FontCell kFontCells[] = {
    {'A', 0, 0},    {'B', 16, 0},   {'C', 32, 0},   {'D', 48, 0},   {'E', 64, 0},    {'F', 80, 0},
    {'G', 96, 0},   {'H', 112, 0},  {'I', 128, 0},  {'J', 144, 0},  {'K', 160, 0},   {'L', 176, 0},
    {'M', 192, 0},  {'N', 208, 0},  {'O', 224, 0},  {'P', 240, 0},  {'Q', 256, 0},   {'R', 272, 0},
    {'S', 288, 0},  {'.', 304, 0},  {'T', 0, 17},   {'U', 16, 17},  {'V', 32, 17},   {'W', 48, 17},
    {'X', 64, 17},  {'Y', 80, 17},  {'Z', 96, 17},  {'!', 112, 17}, {'\'', 128, 17}, {'0', 160, 17},
    {'1', 176, 17}, {'2', 192, 17}, {'3', 208, 17}, {'4', 224, 17}, {'5', 240, 17},  {'6', 256, 17},
    {'7', 272, 17}, {'8', 288, 17}, {'9', 304, 17}, {',', 0, 34},
};

// The cell of `c`, or null when the font has none (the space has none: it
// draws nothing).
constexpr const FontCell* fontCell(char c) {
    for (const FontCell& cell : kFontCells) {
        if (cell.c == c) return &cell;
    }
    return nullptr;
}

// The bytes of the embedded sheet: up to the end of the last cell's last row.
constexpr uint16_t fontSheetBytes() {
    uint16_t bytes = 0;
    for (const FontCell& cell : kFontCells) {
        const uint16_t end = static_cast<uint16_t>((cell.row + kGlyphHeight - 1) * kFontSheetWidth +
                                                   cell.x + kGlyphWidth);
        if (end > bytes) bytes = end;
    }
    return bytes;
}
constexpr uint16_t kFontSheetBytes = fontSheetBytes();
static_assert(kFontSheetBytes == 50 * 320 + 16, "the sheet ends with the comma's cell");
