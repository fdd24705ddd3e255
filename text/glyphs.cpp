#include "text/glyphs.h"

#include "screen/pictures.h"
#include "screen/screen.h"

PC_STATE int32_t glyphX[kGlyphTableSize];
PC_STATE int32_t glyphRow[kGlyphTableSize];
PC_STATE void (*glyphBreakCheck)();

namespace {

// The entry steps every primitive shares: a pending Escape ends the intro
// here, whatever the character; then the space, and any code past 'Z' (which
// has no table entry), draws and erases nothing.
bool skipCharacter(uint8_t c) {
    if (glyphBreakCheck) glyphBreakCheck();
    return c == ' ' || c >= kGlyphTableSize;
}

// The screen rows a primitive may write.
struct Rows {
    int16_t first;
    int16_t last;
};
constexpr Rows kOnScreen{0, kLastScreenRow};
constexpr Rows kInTextBand{kTextBandFirstRow, kTextBandLastRow};

// The cell rows (0-16) of a cell at y that land in `allowed`: [first, end).
struct CellRows {
    int16_t first;
    int16_t end;
};

CellRows cellRowsIn(int16_t y, Rows allowed) {
    const int16_t first = y < allowed.first ? static_cast<int16_t>(allowed.first - y) : 0;
    const int16_t end = y > allowed.last - kGlyphHeight + 1
                            ? static_cast<int16_t>(allowed.last - y + 1)
                            : kGlyphHeight;
    return CellRows{first, end > first ? end : first};
}

// The cell columns a primitive writes: all 16, or (clipped) those on screen
// columns 1-319.
struct Columns {
    int16_t first;
    int16_t count;
};

Columns allColumns() {
    return Columns{0, kGlyphWidth};
}

Columns columnsFromOne(int16_t x) {
    const int16_t first = x < 1 ? static_cast<int16_t>(1 - x) : 0;
    const int16_t end =
        x > kScreenWidth - kGlyphWidth ? static_cast<int16_t>(kScreenWidth - x) : kGlyphWidth;
    return Columns{first, static_cast<int16_t>(end > first ? end - first : 0)};
}

// The frame-buffer address of cell column `col` on screen row r, in 16-bit
// offset arithmetic (a cell past an edge runs into the neighbouring row; the
// rows below follow 320 bytes apart, as rowOffset has them).
pc::FarPtr screenAt(int16_t r, int16_t x, int16_t col) {
    return pc::farOffset(pc::frameBuffer(), static_cast<uint16_t>(rowOffset[r] + x + col));
}

// The cell rows that land in `allowed`, its columns `cols`: copied from the
// sheet (the sheet and the screen are both 320 bytes a row) in one call.
void copyCell(int16_t x, int16_t y, uint8_t c, Columns cols, Rows allowed) {
    const CellRows rows = cellRowsIn(y, allowed);
    if (cols.count <= 0 || rows.end == rows.first) return;
    const uint16_t sheetAt =
        static_cast<uint16_t>(rowOffset[glyphRow[c] + rows.first] + glyphX[c] + cols.first);
    pc::farCopyRows(screenAt(static_cast<int16_t>(y + rows.first), x, cols.first),
                    pc::farOffset(fontBuffer, sheetAt), static_cast<uint16_t>(cols.count),
                    static_cast<uint16_t>(rows.end - rows.first), kScreenWidth);
}

// The same rows and columns set to the band colour.
void fillCell(int16_t x, int16_t y, Columns cols, Rows allowed) {
    const CellRows rows = cellRowsIn(y, allowed);
    if (rows.end == rows.first) return;
    pc::farFillRows(screenAt(static_cast<int16_t>(y + rows.first), x, cols.first), kBandColour,
                    static_cast<uint16_t>(cols.count), static_cast<uint16_t>(rows.end - rows.first),
                    kScreenWidth);
}

}  // namespace

void buildGlyphTables() {
    for (const FontCellRun& run : kFontCellRuns) {
        for (uint8_t k = 0; k < run.count; ++k) {
            glyphX[uint8_t(run.first + k)] = run.x + kGlyphWidth * k;
            glyphRow[uint8_t(run.first + k)] = run.row;
        }
    }
}

void drawGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    copyCell(x, y, c, columnsFromOne(x), kOnScreen);
}

void drawGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    copyCell(x, y, c, allColumns(), kInTextBand);
}

// Unclipped: each of the 17 runs starts at column x of its row, whatever x.
void eraseGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    fillCell(x, y, allColumns(), kOnScreen);
}

void eraseGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    fillCell(x, y, allColumns(), kInTextBand);
}
