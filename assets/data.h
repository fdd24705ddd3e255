// The shipped sources as arrays: the palette, the logo and font pictures, the
// messages, the credits and the song. The build makes the definitions from the
// editable sources beside this file (tools/assetc, tools/songpack) for the
// tools and the tests to compare with; the intro's code itself reads its data
// area (assets/data_area.h) and takes only the sizes from here.
#pragma once

#include <stdint.h>

#include "pc/pc.h"
#include "text/font_cells.h"

// 256 DAC entries in index order, red, green, blue, each 0..63.
extern const uint8_t palette[768];

// 320 x 110 palette indices, row after row: top band rows 0-80, bottom band
// rows 81-109.
extern PC_FAR_DATA const uint8_t logoImage[35200];

// The font sheet: rows of 320 bytes up to the end of its last glyph cell
// (text/font_cells.h).
extern PC_FAR_DATA const uint8_t fontSheet[kFontSheetBytes];

// A length-prefixed line of text.
struct Line {
    uint8_t length;
    char text[17];
};
static_assert(sizeof(Line) == 18, "a message record is 18 bytes");

// The 26 message lines; line n (1-based) is messageLines[n - 1].
extern const Line messageLines[26];

// The two credit lines printed on the text screen at the exit, each at most
// 79 characters (credits.txt).
extern const char creditLine1[];
extern const char creditLine2[];

// The song, in the packed module layout the player reads.
extern const uint8_t songImage[6425];
