// The tagline's small chrome alphabet: A-Z, 0-9, space, '-', '.' and '!'.
//
// Each glyph is seven rows of two-pixel strokes ('#' is a pixel), most five
// columns wide; the logo colours them row by row. O and 0 share a shape, as
// they do in most small type.
#pragma once

#include <string_view>

namespace artwork {

constexpr int kTaglineRows = 7;
constexpr int kTaglineTracking = 5;  // columns between two glyphs

// The rows of `c`, or null when the alphabet lacks it.
const std::string_view* taglineGlyph(char c);

// Columns the text takes, tracking included; every character must be in the
// alphabet.
int taglineWidth(std::string_view text);

}  // namespace artwork
