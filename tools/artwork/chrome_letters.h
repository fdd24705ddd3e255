// The logo's big chrome alphabet: A-Z, 0-9, space, '-', '.' and '!'.
//
// Every glyph is drawn from a few strokes (stems, bars, 45-degree-ish
// diagonals, corner cuts) whose sizes come from a Cut: the regular cut is the
// one the shipped logo's BROVEN is drawn in; narrower cuts scale the widths,
// stems, bars, corner cuts, letter gaps and extrusion depth together, so that a
// long name keeps the same look at a smaller width. The height never changes:
// every cut is kFaceHeight rows tall, with the chrome's horizon at the same row.
//
// A glyph is a set of face pixels, x from 0, y from 0 (the cap line) to
// kFaceHeight - 1 (the baseline); R's leg and Q's tail kick two rows below it.
#pragma once

#include <string>

#include "raster.h"

namespace artwork {

constexpr int kFaceHeight = 46;
constexpr int kMiddle = 23;  // the row the middle bars are centred on

// The stroke sizes of one width of the alphabet, in pixels.
struct Cut {
    int unit;   // a standard letter's width
    int stem;   // vertical stroke
    int bar;    // horizontal stroke
    int cut;    // the big corner cuts of round letters
    int gap;    // between two letters' faces
    int depth;  // the extrusion towards (+1, +1)
    bool operator==(const Cut&) const = default;
};

constexpr Cut kRegularCut{44, 12, 10, 7, 6, 6};
constexpr int kNarrowestUnit = 18;  // below this the counters close up

// The cut whose standard letter is `unit` pixels wide (the regular at 44).
Cut cutFor(int unit);

// Whether the alphabet has `c`; the alphabet as a person reads it.
bool hasChromeGlyph(char c);
// Every character of the alphabet: A-Z, 0-9, then the marks.
std::string chromeCharacters();
// The tagline alphabet holds the same characters.
extern const char kChromeAlphabetText[];

// How many columns `c` takes in the cut, and its face pixels, clipped to
// those columns. Only for characters the alphabet has.
int chromeWidth(char c, const Cut& cut);
Shape chromeGlyph(char c, const Cut& cut);

// The strokes of each character, given the cut and the glyph's width: the
// letters and the digits and marks are drawn in files of their own.
using GlyphDrawing = Shape (*)(const Cut& cut, int width);
GlyphDrawing chromeLetter(char c);       // A-Z
GlyphDrawing chromeDigitOrMark(char c);  // 0-9, space, '-', '.', '!'

}  // namespace artwork
