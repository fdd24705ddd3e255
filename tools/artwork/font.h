// The font sheet: 320 pixels wide, glyph rows of 16 x 17 cells, laid out as
// text/font_cells.h says.
//
// Each letter is a 12 x 13 body of bold strokes, three pixels thick, with the
// corners cut like the logo's. In its cell the body sits at columns 1-12 and
// rows 1-13; around it goes a one-pixel outline in colour 1 and a one-pixel
// drop shadow to the lower right, also colour 1, so letters fill cell rows
// 0-15 (the R's kicked leg reaches row 16). The body is colour 255 with its
// lower and right edges shaded in colour 241. Every other pixel is colour 2,
// the text band's colour. A small shaded ball that no character shows sits
// in cell 9 of glyph row 1.
#pragma once

#include "indexed_picture.h"
#include "palette.h"
#include "text/font_cells.h"

namespace artwork {

// The font sheet, with the scheme's whole palette.
IndexedPicture drawFont(const ColourScheme& scheme = defaultScheme());

}  // namespace artwork
