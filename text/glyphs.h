// The font sheet's glyph tables and the four primitives that put one 16 x 17
// glyph cell on the screen or take it away. Each primitive first ends the intro
// if Escape is pending, then does nothing for the space.
#pragma once

#include <stdint.h>

#include "pc/pc.h"
#include "text/font_cells.h"

// Called first by every primitive, whatever the character: start-up points it
// at the intro's own check, which ends the intro when Escape is pending.
// Null (before start-up) checks nothing.
extern void (*glyphBreakCheck)();

// Sheet column and sheet row of the top-left corner of each character's cell,
// by character code up to 'Z'. Codes without a cell hold 0 (the 'A' cell).
constexpr int kGlyphTableSize = 'Z' + 1;
extern int32_t glyphX[kGlyphTableSize];
extern int32_t glyphRow[kGlyphTableSize];

// Fills glyphX and glyphRow with the cells of text/font_cells.h.
void buildGlyphTables();

// Copies the cell, background included, to columns 1-319 only (column 0 is
// never written); rows outside the screen are skipped.
void drawGlyph(int16_t x, int16_t y, uint8_t c);
// Copies the cell to the text band's rows (84-167) only; no column limit.
void drawGlyphBanded(int16_t x, int16_t y, uint8_t c);
// Fills the cell's area with the band colour: 17 runs of 16 contiguous bytes,
// which wrap into the neighbouring row where the cell crosses a screen edge.
void eraseGlyph(int16_t x, int16_t y, uint8_t c);
// Sets the pixels drawGlyphBanded would write to the band colour.
void eraseGlyphBanded(int16_t x, int16_t y, uint8_t c);
