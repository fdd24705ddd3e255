// The chrome digits and marks: 0-9, space, '-', '.' and '!'.
#include <algorithm>

#include "chrome_letters.h"

namespace artwork {
namespace {

constexpr int h = kFaceHeight;
constexpr int m = kMiddle;

Shape digit0(const Cut& c, int w) {
    const int big = c.cut + 2;  // rounder than O, which it stands in for in years
    Shape out = chamferRect(0, 0, w, h, allCorners(big));
    out -= chamferRect(c.stem, c.bar, w - c.stem, h - c.bar, allCorners(3));
    return out;
}

// The stem stands against the right edge, and the flag reaches one column into it (w - s + 1) so
// that no seam shows between them.
Shape digit1(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    const auto v = [](int x, int y) { return Vertex{double(x), double(y)}; };
    Shape out = chamferRect(w - s, 0, w, h, {0, 3, 3, 3});
    out += polygon(
        {v(0, b), v(b, 0), v(w - s + 1, 0), v(w - s + 1, b), v(b, b), v(3, b + 3), v(0, b + 3)});
    return out;
}

// A solid block with two notches taken out, upper left and lower right; what remains is three bars
// joined by half stems. In the regular cut the middle bar spans rows 18 to 27. With an odd bar, b
// / 2 rounds down: a bar of 7 leaves a middle bar of 6 rows, 20 to 25.
Shape digit2(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, {c.cut, c.cut, 3, 3});
    out -= rect(0, b, w - s, m - b / 2);
    out -= chamferRect(s, m + b / 2, w, h - b, {.tl = 2});
    return out;
}

Shape digit3(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, {3, c.cut, c.cut, 3});
    out -= rect(0, b, w - s, m - b / 2);
    out -= rect(0, m + b / 2, w - s, h - b);
    // Shortens the middle bar from the left, by 9 columns in the regular cut, so that it ends
    // short of the top and bottom bars.
    out -= rect(0, m - b / 2, c.cut + 2, m + b / 2);
    return out;
}

Shape digit4(const Cut& c, int w) {
    // The crossbar starts two rows below the middle row, and the left stem ends level with the
    // bar's lower edge.
    const int s = c.stem, b = c.bar, barTop = m + 2;
    Shape out = chamferRect(0, 0, s, barTop + b, {3, 3, 0, 3});
    out += chamferRect(0, barTop, w, barTop + b, {0, 0, 0, 3});
    out += chamferRect(w - s, 0, w, h, allCorners(3));
    return out;
}

Shape digit5(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, b, {3, 3, 0, 0});
    out += rect(0, 0, s, m);
    out += chamferRect(0, m - b / 2, w, h, {0, c.cut, c.cut, 3});
    // Has to come after the lower block is added, since that block is solid and would fill this
    // opening again.
    out -= rect(0, m + b / 2, w - s, h - b);
    return out;
}

Shape digit6(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    // Runs out to the right edge, which opens the upper half; the lower counter stops at w - s and
    // stays closed.
    out -= chamferRect(s, b, w, m - b / 2, {.tl = 2, .bl = 2});
    out -= chamferRect(s, m + b / 2, w - s, h - b, allCorners(2));
    return out;
}

Shape digit7(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, {3, c.cut, 3, 0});
    out -= rect(0, c.bar, w - c.stem, h);
    return out;
}

// The upper bowl is two columns narrower on either side and overlaps the lower one by a row, so
// the two join. Both counters are cut last, because adding the lower bowl afterwards could fill
// part of the upper one.
Shape digit8(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(2, 0, w - 2, m, {c.cut, c.cut, 0, 0});
    out += chamferRect(0, m - 1, w, h, {4, 4, c.cut, c.cut});
    out -= chamferRect(2 + s, b, w - 2 - s, m - b / 2, allCorners(2));
    out -= chamferRect(s, m + b / 2, w - s, h - b, allCorners(2));
    return out;
}

// The shape of digit6 turned by half a circle: closed counter above, opening to the left edge
// below.
Shape digit9(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    out -= chamferRect(s, b, w - s, m - b / 2, allCorners(2));
    out -= chamferRect(0, m + b / 2, w - s, h - b, {.tr = 2, .br = 2});
    return out;
}

Shape markSpace(const Cut&, int) {
    return {};
}

Shape markDash(const Cut& c, int w) {
    // A bar of 10 gets corners of 3; a bar of 6, as at unit 18, gets floorDiv(5, 2) = 2, which
    // leaves two straight rows between them.
    const int k = std::min(3, floorDiv(c.bar - 1, 2));  // a thin bar's corners must not meet
    const int top = m - c.bar / 2;
    return chamferRect(0, top, w, top + c.bar, allCorners(k));
}

Shape markDot(const Cut&, int w) {
    return chamferRect(0, h - w, w, h, allCorners(3));
}

Shape markBang(const Cut& c, int w) {
    // Leaves five rows between the stroke and the dot: with w = 12 the stroke ends at row 29 and
    // the dot starts at row 34.
    const int foot = h - w - 5;
    const auto v = [](int x, int y) { return Vertex{double(x), double(y)}; };
    Shape out = polygon({v(0, 3), v(3, 0), v(w - 3, 0), v(w, 3), v(w - 2, foot), v(2, foot)});
    out += markDot(c, w);
    return out;
}

}  // namespace

GlyphDrawing chromeDigitOrMark(char c) {
    constexpr GlyphDrawing kDigits[10] = {digit0, digit1, digit2, digit3, digit4,
                                          digit5, digit6, digit7, digit8, digit9};
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    switch (c) {
        case '-':
            return markDash;
        case '.':
            return markDot;
        case '!':
            return markBang;
        // Space lands here, and so does any character without a case above.
        default:
            return markSpace;
    }
}

}  // namespace artwork
