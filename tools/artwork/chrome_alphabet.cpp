// The chrome alphabet's cuts and each character's width.
#include <algorithm>

#include "chrome_letters.h"

namespace artwork {
namespace {

int regular(const Cut& c) {
    return c.unit;
}
// Letters with fewer strokes to the right lose 6/44 of the unit: 44 - 6 = 38 in the regular cut,
// 18 - 2 = 16 at unit 18.
int narrow(const Cut& c) {
    return c.unit - roundHalfEven(c.unit * 6 / double(kRegularCut.unit));
}
int wide(const Cut& c) {
    return c.unit + roundHalfEven(c.unit * 10 / double(kRegularCut.unit));
}
int stemWide(const Cut& c) {
    return c.stem;
}
// The stem plus room for the flag at its left: 12 + 10 = 22 columns in the regular cut.
int one(const Cut& c) {
    return c.stem + roundHalfEven(c.unit * 10 / double(kRegularCut.unit));
}
// Wide enough that the extrusion and the shadow of the letter before it
// leave a gap between words clearly wider than the one between letters.
int space(const Cut& c) {
    return roundHalfEven(c.unit * 20 / double(kRegularCut.unit)) + c.depth;
}
int dash(const Cut& c) {
    return roundHalfEven(c.unit * 26 / double(kRegularCut.unit));
}

using Advance = int (*)(const Cut&);

// A-Z, then 0-9, then the marks.
struct Width {
    char c;
    Advance advance;
};
// This table defines the alphabet: hasChromeGlyph accepts what is listed, and chromeCharacters
// returns it in this order. A new mark also needs a case in chromeDigitOrMark, or it takes up its
// width and draws nothing.
constexpr Width kWidths[] = {
    {'A', regular}, {'B', regular}, {'C', regular}, {'D', regular},  {'E', narrow},
    {'F', narrow},  {'G', regular}, {'H', regular}, {'I', stemWide}, {'J', narrow},
    {'K', regular}, {'L', narrow},  {'M', wide},    {'N', regular},  {'O', regular},
    {'P', regular}, {'Q', regular}, {'R', regular}, {'S', regular},  {'T', regular},
    {'U', regular}, {'V', regular}, {'W', wide},    {'X', regular},  {'Y', regular},
    {'Z', regular}, {'0', narrow},  {'1', one},     {'2', narrow},   {'3', narrow},
    {'4', narrow},  {'5', narrow},  {'6', narrow},  {'7', narrow},   {'8', narrow},
    {'9', narrow},  {' ', space},   {'-', dash},    {'.', stemWide}, {'!', stemWide},
};

const Width* widthOf(char c) {
    for (const Width& w : kWidths) {
        if (w.c == c) return &w;
    }
    return nullptr;
}

}  // namespace

const char kChromeAlphabetText[] = "A-Z, 0-9, space, '-', '.' and '!'; capitals only";

// Sizes scale with unit / 44, with floors that keep thin strokes and gaps visible. Unit 18 gives f
// = 0.409: stem 5, bar 6, cut 3, and gap and depth both round to 2 but are held at 3 and 4.
Cut cutFor(int unit) {
    if (unit == kRegularCut.unit) return kRegularCut;
    const double f = unit / double(kRegularCut.unit);
    return Cut{unit, std::max(5, roundHalfEven(kRegularCut.stem * f)),
               // Bars thin less than stems: the height stays, so they need less.
               roundHalfEven(4 + 6 * f), std::max(3, roundHalfEven(kRegularCut.cut * f)),
               std::max(3, roundHalfEven(kRegularCut.gap * f)),
               std::max(4, roundHalfEven(kRegularCut.depth * f))};
}

bool hasChromeGlyph(char c) {
    return c != '\0' && widthOf(c) != nullptr;
}

std::string chromeCharacters() {
    std::string out;
    for (const Width& w : kWidths) out += w.c;
    return out;
}

int chromeWidth(char c, const Cut& cut) {
    // widthOf returns null for a character outside the table, so check with hasChromeGlyph first.
    return widthOf(c)->advance(cut);
}

Shape chromeGlyph(char c, const Cut& cut) {
    const int w = chromeWidth(c, cut);
    const GlyphDrawing draw = c >= 'A' && c <= 'Z' ? chromeLetter(c) : chromeDigitOrMark(c);
    Shape out;
    for (const Point& p : draw(cut, w)) {
        // Clips sideways only; rows are left alone so that the strokes of R and Q below the
        // baseline survive.
        if (p.x >= 0 && p.x < w) out.insert(p);
    }
    return out;
}

}  // namespace artwork
