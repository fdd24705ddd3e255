// The bitmaps of the font sheet's characters.
#pragma once

#include <span>
#include <string_view>

namespace artwork {

constexpr int kFontBodyColumns = 12;
constexpr int kFontBodyRows = 14;  // the most any glyph takes

struct FontGlyph {
    char c;
    std::string_view rows[kFontBodyRows];  // from the top; unused rows empty
};

std::span<const FontGlyph> fontGlyphs();
// The glyph of `c`; every character of the sheet has one.
const FontGlyph& fontGlyph(char c);

}  // namespace artwork
