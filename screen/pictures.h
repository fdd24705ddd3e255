// The logo and the font sheet arrive packed and are unpacked into logoBuffer
// and fontBuffer while the logo unrolls: each picture row in the frame before
// the screen first shows it, the rest a piece in every bar step. Unpacking
// both at once would hold the first frame for several on a slow machine.
#pragma once

#include <stdint.h>

#include "pc/pc.h"

// The heap copies of the logo picture (35200 bytes, rows of 320 bytes) and of
// the font sheet (10704 bytes, rows of 320 bytes, as assets/data.h has them):
// start-up takes them, the exit sequence frees them.
extern pc::FarPtr logoBuffer;
extern pc::FarPtr fontBuffer;

// Both buffers taken; nothing unpacked yet.
void startUnpackingPictures();
// On return the logo's picture rows 0 to `row` are whole.
void unpackLogoRows(int16_t row);
// One animation step's share of what is left, the logo before the font.
void unpackPicturesPiece();
// Both whole (as far as a damaged block allows: it never writes outside its
// buffer).
void finishUnpackingPictures();
