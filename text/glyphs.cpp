#include "text/glyphs.h"

#include "intro/main.h"
#include "intro/screen.h"

PC_STATE int32_t glyphX[kGlyphTableSize];
PC_STATE int32_t glyphRow[kGlyphTableSize];

namespace {

constexpr int32_t kSecondGlyphRow = 17;

// The entry steps every primitive shares: a pending Escape ends the intro
// here, whatever the character; then the space, and any code past 'Z' (which
// has no table entry), draws and erases nothing.
bool skipCharacter(uint8_t c) {
    if (escapePressed) exitIntro();
    return c == ' ' || c >= kGlyphTableSize;
}

bool onScreenRow(int32_t r) { return r >= 0 && r < kScreenHeight; }
bool inTextBand(int32_t r) { return r > kTextBandFirstRow - 1 && r < kTextBandLastRow + 1; }

uint16_t screenOffset(int32_t row, int32_t column) {
    return static_cast<uint16_t>(rowOffset[row] + column);
}

uint8_t sheetPixel(int32_t column, int32_t row) {
    return pc::farPeek(pc::farOffset(fontBuffer, static_cast<uint16_t>(rowOffset[row] + column)));
}

void setScreenByte(uint16_t offset, uint8_t colour) {
    pc::farPoke(pc::farOffset(pc::frameBuffer(), offset), colour);
}

// The cell's pixels, column by column and top to bottom, that fall in the rows
// `wanted` accepts and (for the unbanded draw) the columns 1-319.
template <typename RowTest, typename Action>
void forEachCellPixel(int16_t x, int16_t y, uint8_t c, bool clipColumns, RowTest wanted,
                      Action action) {
    const int32_t top = glyphRow[c];
    for (int16_t col = 0; col < kGlyphWidth; ++col) {
        const int16_t sx = static_cast<int16_t>(x + col);
        if (clipColumns && (sx <= 0 || sx >= kScreenWidth)) continue;
        for (int32_t i = top; i < top + kGlyphHeight; ++i) {
            const int32_t r = static_cast<int16_t>(y + i) - top;
            if (!wanted(r)) continue;
            action(screenOffset(r, sx), glyphX[c] + col, i);
        }
    }
}

}  // namespace

void buildGlyphTables() {
    for (int c = 'A'; c <= 'S'; ++c) glyphX[c] = 16 * (c - 'A');
    for (int c = 'T'; c <= 'Z'; ++c) {
        glyphX[c] = 16 * (c - 'T');
        glyphRow[c] = kSecondGlyphRow;
    }
    glyphX[uint8_t('!')] = 112;
    glyphRow[uint8_t('!')] = kSecondGlyphRow;
    glyphX[uint8_t('\'')] = 128;
    glyphRow[uint8_t('\'')] = kSecondGlyphRow;
}

void drawGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    forEachCellPixel(x, y, c, true, onScreenRow, [](uint16_t at, int32_t sheetX, int32_t sheetY) {
        setScreenByte(at, sheetPixel(sheetX, sheetY));
    });
}

void drawGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    forEachCellPixel(x, y, c, false, inTextBand, [](uint16_t at, int32_t sheetX, int32_t sheetY) {
        setScreenByte(at, sheetPixel(sheetX, sheetY));
    });
}

void eraseGlyph(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    for (int16_t i = 0; i < kGlyphHeight; ++i) {
        const int16_t r = static_cast<int16_t>(y + i);
        if (!onScreenRow(r)) continue;
        fillScreen(screenOffset(r, x), kBandColour, kGlyphWidth);
    }
}

void eraseGlyphBanded(int16_t x, int16_t y, uint8_t c) {
    if (skipCharacter(c)) return;
    forEachCellPixel(x, y, c, false, inTextBand,
                     [](uint16_t at, int32_t, int32_t) { setScreenByte(at, kBandColour); });
}
