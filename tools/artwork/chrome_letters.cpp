// The chrome capitals A-Z. Each takes the cut and the glyph's width. The six
// of BROVEN are drawn exactly as the shipped logo was first drawn; the rest
// follow their strokes.
#include "chrome_letters.h"

namespace artwork {
namespace {

constexpr int h = kFaceHeight;
constexpr int m = kMiddle;

Shape letterA(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, {c.cut, c.cut, 3, 3});
    out -= chamferRect(s, b, w - s, m - b / 2, {3, 3, 0, 0});
    out -= rect(s, m + b / 2, w - s, h);
    return out;
}

Shape letterB(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w - 2, m, {.tl = 3, .tr = c.cut});
    out += chamferRect(0, m - 1, w, h, {.tr = 4, .br = c.cut, .bl = 3});
    out -= chamferRect(c.stem, c.bar, w - 2 - c.stem, m - c.bar / 2, {.tr = 2, .br = 2});
    out -= chamferRect(c.stem, m + c.bar / 2, w - c.stem, h - c.bar, {.tr = 2, .br = 2});
    return out;
}

Shape letterC(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    out -= chamferRect(c.stem, c.bar, w, h - c.bar, {.tl = 3, .bl = 3});
    return out;
}

Shape letterD(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, {3, c.cut, c.cut, 3});
    out -= chamferRect(c.stem, c.bar, w - c.stem, h - c.bar, {0, 3, 3, 0});
    return out;
}

Shape letterE(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= rect(s, b, w, m - b / 2);
    out -= rect(s, m + b / 2, w, h - b);
    out -= rect(w - c.cut, m - b / 2, w, m + b / 2);
    return out;
}

Shape letterF(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, {3, 3, 0, 3});
    out -= rect(s, b, w, m - b / 2);
    out -= rect(s, m + b / 2, w, h);
    out -= rect(w - c.cut, m - b / 2, w, m + b / 2);
    return out;
}

Shape letterG(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    out -= chamferRect(s, b, w - s, h - b, {3, 0, 3, 3});
    out -= rect(w - s, b, w, m - b / 2);
    out += rect(w / 2, m - b / 2, w - s, m + b / 2);
    return out;
}

Shape letterH(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= rect(s, 0, w - s, m - b / 2);
    out -= rect(s, m + b / 2, w - s, h);
    return out;
}

Shape letterI(const Cut&, int w) {
    return chamferRect(0, 0, w, h, allCorners(3));
}

Shape letterJ(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, {0, 3, c.cut, c.cut});
    out -= rect(0, 0, w - s, h - b - 12);
    out -= rect(s, h - b - 12, w - s, h - b);
    return out;
}

Shape letterK(const Cut& c, int w) {
    const double s = c.stem, t = c.stem + 4;  // t: the arms' width across
    Shape out = chamferRect(0, 0, c.stem, h, {3, 0, 0, 3});
    // The arm runs up to the top right, the leg down to the bottom right;
    // they meet on the stem a little below the middle.
    out += polygon({{s - 2, m + 4},
                    {w - t, 0},
                    {double(w), 0},
                    {double(w), 2},
                    {s + 2, m + 8},
                    {s - 2, m + 8}});
    out += polygon({{s + 1, m - 2},
                    {s - 1 + t, m - 2},
                    {double(w), h - 2},
                    {double(w), h},
                    {w - s, h},
                    {s - 2, m + 4}});
    return out;
}

Shape letterL(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= rect(c.stem, 0, w, h - c.bar);
    return out;
}

Shape letterM(const Cut& c, int w) {
    const double s = c.stem, mid = w / 2.0;
    const double t = s - 1;   // the diagonals' width across
    const double drop = 0.9;  // rows down per column of the diagonals
    const double top = 8;     // the diagonals' lower edges leave the stems this far down
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= polygon({{s + t, 0}, {w - s - t, 0}, {mid, (mid - s - t) * drop}});
    out -= polygon({{s, top}, {mid, top + (mid - s) * drop}, {w - s, top}, {w - s, h}, {s, h}});
    return out;
}

Shape letterN(const Cut& c, int w) {
    const int s = c.stem;
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= polygon({{double(s), 0}, {double(w - s), 0}, {double(w - s), 40}});
    out -= polygon({{double(s), 22}, {s + (w - 2 * s) * (h - 22) / 40.0, h}, {double(s), h}});
    return out;
}

Shape letterO(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    out -= chamferRect(c.stem, c.bar, w - c.stem, h - c.bar, allCorners(3));
    return out;
}

Shape letterP(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, m + b / 2, {.tl = 3, .tr = c.cut, .br = c.cut});
    out += chamferRect(0, 0, s, h, {.tl = 3, .bl = 3});
    out -= chamferRect(s, b, w - s, m - b / 2, {.tr = 2, .br = 2});
    return out;
}

Shape letterQ(const Cut& c, int w) {
    // A tail as thick as a stem runs from the middle of the counter through
    // the lower right corner and kicks past the baseline like R's leg, so that
    // even the narrowest Q does not read as O.
    const double t = c.stem + 2, top = kMiddle + 4, left = floorDiv(w, 2) - t / 2;
    Shape out = letterO(c, w);
    out += polygon(
        {{left, top}, {left + t, top}, {double(w), h - 2}, {double(w), h + 2}, {w - t, h + 2}});
    return out;
}

// P with a leg.
Shape letterR(const Cut& c, int w) {
    const int s = c.stem;
    Shape out = letterP(c, w);
    // The leg runs down at 45 degrees and kicks a little past the baseline.
    const double sd = s;
    out += polygon({{sd - 2, m + 2},
                    {2 * sd + 2, m + 2},
                    {double(w), h - 2},
                    {double(w), h + 2},
                    {w - sd, h + 2},
                    {sd, m + 4}});
    return out;
}

Shape letterS(const Cut& c, int w) {
    const int s = c.stem, b = c.bar;
    Shape out = chamferRect(0, 0, w, h, allCorners(c.cut));
    out -= chamferRect(s, b, w, m - b / 2, {.tl = 2, .bl = 2});
    out -= chamferRect(0, m + b / 2, w - s, h - b, {.tr = 2, .br = 2});
    return out;
}

Shape letterT(const Cut& c, int w) {
    const int left = floorDiv(w - c.stem, 2);
    Shape out = chamferRect(0, 0, w, c.bar, {3, 3, 0, 0});
    out += chamferRect(left, 0, left + c.stem, h, {0, 0, 3, 3});
    return out;
}

Shape letterU(const Cut& c, int w) {
    Shape out = chamferRect(0, 0, w, h, {3, 3, c.cut, c.cut});
    out -= chamferRect(c.stem, 0, w - c.stem, h - c.bar, {0, 0, 3, 3});
    return out;
}

Shape letterV(const Cut& c, int w) {
    const double mid = floorDiv(w, 2), s = c.stem, half = floorDiv(c.stem, 2);
    // Where the sides start to close in: row 30 in the regular cut, higher in
    // narrower ones, so that a narrow V comes to a point that tells it from U.
    const double bend = 30 - roundHalfEven((kRegularCut.unit - c.unit) * 0.6);
    Shape out = polygon({{0, 3},
                         {3, 0},
                         {w - 3.0, 0},
                         {double(w), 3},
                         {double(w), bend},
                         {mid + half, h},
                         {mid - half, h},
                         {0, bend}});
    out -=
        polygon({{s, 0}, {w - s, 0}, {w - s, bend - 4}, {mid, double(h - c.bar)}, {s, bend - 4}});
    return out;
}

Shape letterW(const Cut& c, int w) {
    const double s = c.stem, mid = w / 2.0;
    const double t = s - 1;
    const double bottom = h - 8;
    // The middle stroke rises to just above the middle row in every cut, so
    // that a narrow W does not read as U.
    const double rise = (bottom - (kMiddle + 1.5)) / (mid - s);
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= polygon({{s + t, h}, {w - s - t, h}, {mid, h - (mid - s - t) * rise}});
    out -= polygon(
        {{s, 0}, {w - s, 0}, {w - s, bottom}, {mid, bottom - (mid - s) * rise}, {s, bottom}});
    return out;
}

Shape letterX(const Cut& c, int w) {
    const double s = c.stem, mid = w / 2.0;
    // How far the side notches go in, in rows from the middle.
    const double reach = (mid - s / 2) * 1.1;
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= polygon({{s, 0}, {w - s, 0}, {mid, m - reach / 1.1 * 0.9}});
    out -= polygon({{s, h}, {mid, m + reach / 1.1 * 0.9}, {w - s, h}});
    out -= polygon({{0, 12}, {mid - s / 2, m}, {0, h - 12}});
    out -= polygon({{double(w), 12}, {double(w), h - 12}, {mid + s / 2, m}});
    return out;
}

Shape letterY(const Cut& c, int w) {
    // Two arms of the same thickness meet above a straight stem.
    const int s = c.stem, left = floorDiv(w - s, 2), slope = 16, join = 30;
    const auto v = [](double x, double y) { return Vertex{x, y}; };
    Shape out = polygon({v(0, 3), v(3, 0), v(w - 3, 0), v(w, 3), v(w, slope), v(left + s, join),
                         v(left, join), v(0, slope)});
    out -=
        polygon({v(s, 0), v(w - s, 0), v(w - s, slope - 5), v(w / 2.0, join - 9), v(s, slope - 5)});
    out += chamferRect(left, join - 1, left + s, h, {0, 0, 3, 3});
    return out;
}

Shape letterZ(const Cut& c, int w) {
    const int b = c.bar, t = c.stem + 4;  // t: the diagonal's width across
    const auto v = [](int x, int y) { return Vertex{double(x), double(y)}; };
    Shape out = chamferRect(0, 0, w, h, allCorners(3));
    out -= polygon({v(0, b), v(w - t, b), v(0, h - b)});
    out -= polygon({v(w, b), v(w, h - b), v(t, h - b)});
    return out;
}

constexpr GlyphDrawing kLetters[26] = {
    letterA, letterB, letterC, letterD, letterE, letterF, letterG, letterH, letterI,
    letterJ, letterK, letterL, letterM, letterN, letterO, letterP, letterQ, letterR,
    letterS, letterT, letterU, letterV, letterW, letterX, letterY, letterZ,
};

}  // namespace

GlyphDrawing chromeLetter(char c) {
    return kLetters[c - 'A'];
}

}  // namespace artwork
