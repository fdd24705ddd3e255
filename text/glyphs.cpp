#include "text/glyphs.h"

#include "intro/screen.h"

PC_STATE int32_t glyphX[kGlyphTableSize];
PC_STATE int32_t glyphRow[kGlyphTableSize];
PC_STATE pc::FarPtr fontBuffer;
PC_STATE void (*glyphBreakCheck)();

namespace {

constexpr int32_t kSecondGlyphRow = kGlyphHeight;
// '!' and the apostrophe follow 'Z' in the second glyph row.
constexpr int32_t kExclamationX = kGlyphWidth * ('Z' - 'T' + 1);
constexpr int32_t kApostropheX = kExclamationX + kGlyphWidth;

// The entry steps every primitive shares: a pending Escape ends the intro
// here, whatever the character; then the space, and any code past 'Z' (which
// has no table entry), draws and erases nothing.
bool skipCharacter(uint8_t c) {
    if (glyphBreakCheck) glyphBreakCheck();
    return c == ' ' || c >= kGlyphTableSize;
}

bool onScreenRow(int16_t r) { return r >= 0 && r < kScreenHeight; }
bool inTextBand(int16_t r) { return r >= kTextBandFirstRow && r <= kTextBandLastRow; }

// The cell columns a primitive writes: all 16, or (clipped) those on screen
// columns 1-319.
struct Columns {
    int16_t first;
    int16_t count;
};

Columns allColumns() { return Columns{0, kGlyphWidth}; }

Columns columnsFromOne(int16_t x) {
    const int16_t first = x < 1 ? static_cast<int16_t>(1 - x) : 0;
    const int16_t end = x > kScreenWidth - kGlyphWidth ? static_cast<int16_t>(kScreenWidth - x) : kGlyphWidth;
    return Columns{first, static_cast<int16_t>(end > first ? end - first : 0)};
}

// The frame-buffer address of cell column `col` on screen row r, in 16-bit
// offset arithmetic (a cell past an edge runs into the neighbouring row).
pc::FarPtr screenAt(int16_t r, int16_t x, int16_t col) {
    return pc::farOffset(pc::frameBuffer(), static_cast<uint16_t>(rowOffset[r] + x + col));
}

// Each cell row that lands on a row `wanted` accepts: the copy of its columns
// from the sheet to the screen, one block move a row.
template <typename RowTest>
void copyCell(int16_t x, int16_t y, uint8_t c, Columns cols, RowTest wanted) {
    if (cols.count <= 0) return;
    const int16_t sheetTop = static_cast<int16_t>(glyphRow[c]);
    const int16_t sheetX = static_cast<int16_t>(glyphX[c] + cols.first);
    for (int16_t i = 0; i < kGlyphHeight; ++i) {
        const int16_t r = static_cast<int16_t>(y + i);
        if (!wanted(r)) continue;
        const pc::FarPtr from =
            pc::farOffset(fontBuffer, static_cast<uint16_t>(rowOffset[sheetTop + i] + sheetX));
        pc::farCopy(screenAt(r, x, cols.first), from, static_cast<uint16_t>(cols.count));
    }
}

// The same rows and columns set to the band colour.
template <typename RowTest>
void fillCell(int16_t x, int16_t y, Columns cols, RowTest wanted) {
    for (int16_t i = 0; i < kGlyphHeight; ++i) {
        const int16_t r = static_cast<int16_t>(y + i);
        if (!wanted(r)) continue;
        pc::farFill(screenAt(r, x, cols.first), kBandColour, static_cast<uint16_t>(cols.count));
    }
}

}  // namespace

void buildGlyphTables() {
    for (int c = 'A'; c <= 'S'; ++c) glyphX[c] = kGlyphWidth * (c - 'A');
    for (int c = 'T'; c <= 'Z'; ++c) {
        glyphX[c] = kGlyphWidth * (c - 'T');
        glyphRow[c] = kSecondGlyphRow;
    }
    glyphX[uint8_t('!')] = kExclamationX;
    glyphRow[uint8_t('!')] = kSecondGlyphRow;
    glyphX[uint8_t('\'')] = kApostropheX;
    glyphRow[uint8_t('\'')] = kSecondGlyphRow;
}

void drawGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    copyCell(x, y, c, columnsFromOne(x), onScreenRow);
}

void drawGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    copyCell(x, y, c, allColumns(), inTextBand);
}

// Unclipped: each of the 17 runs starts at column x of its row, whatever x.
void eraseGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    fillCell(x, y, allColumns(), onScreenRow);
}

void eraseGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    fillCell(x, y, allColumns(), inTextBand);
}
