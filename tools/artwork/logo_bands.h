// The logo's tagline and its bottom band, drawn onto the logo's canvas.
#pragma once

#include <string_view>

#include "raster.h"

namespace artwork {

// The tagline, letter-spaced, between two fading rules; the rules shorten
// where a long tagline leaves them less room. Every character must be in the
// tagline alphabet.
void drawTagline(Canvas& canvas, std::string_view tagline);

// A glowing horizon line over a receding checker floor (rows 82-108).
void drawFloor(Canvas& canvas);

}  // namespace artwork
