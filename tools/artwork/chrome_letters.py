"""The logo's big chrome alphabet: A-Z, 0-9, space, '-', '.' and '!'.

Every glyph is drawn from a few strokes (stems, bars, 45-degree-ish
diagonals, corner cuts) whose sizes come from a Cut: the regular cut is the
one the shipped logo's BROVEN is drawn in; narrower cuts scale the widths,
stems, bars, corner cuts, letter gaps and extrusion depth together, so that a
long name keeps the same look at a smaller width. The height never changes:
every cut is FACE_H rows tall, with the chrome's horizon at the same row.

A glyph is a set of (x, y) face pixels, x from 0, y from 0 (the cap line) to
FACE_H - 1 (the baseline); R's leg and Q's tail kick two rows below it.
"""

from dataclasses import dataclass

from raster import build, chamfer_rect, polygon, rect

FACE_H = 46
MIDDLE = 23  # the row the middle bars are centred on


@dataclass(frozen=True)
class Cut:
    """The stroke sizes of one width of the alphabet, in pixels."""
    unit: int  # a standard letter's width
    stem: int  # vertical stroke
    bar: int  # horizontal stroke
    cut: int  # the big corner cuts of round letters
    gap: int  # between two letters' faces
    depth: int  # the extrusion towards (+1, +1)


REGULAR = Cut(unit=44, stem=12, bar=10, cut=7, gap=6, depth=6)
NARROWEST_UNIT = 18  # below this the counters close up and letters stop reading


def cut_for(unit):
    """The cut whose standard letter is `unit` pixels wide (REGULAR at 44)."""
    if unit == REGULAR.unit:
        return REGULAR
    f = unit / REGULAR.unit
    return Cut(unit=unit,
               stem=max(5, round(REGULAR.stem * f)),
               # Bars thin less than stems: the height stays, so they need less.
               bar=round(4 + 6 * f),
               cut=max(3, round(REGULAR.cut * f)),
               gap=max(3, round(REGULAR.gap * f)),
               depth=max(4, round(REGULAR.depth * f)))


def _narrow(c):
    return c.unit - round(c.unit * 6 / REGULAR.unit)


def _wide(c):
    return c.unit + round(c.unit * 10 / REGULAR.unit)


# --- Letters -----------------------------------------------------------------
# Each takes the cut and the glyph's width. The six of BROVEN are drawn
# exactly as the shipped logo was first drawn; the rest follow their strokes.

def letter_a(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, 3, 3)),
        ("-", chamfer_rect(s, b, w - s, m - b // 2, 3, 3, 0, 0)),
        ("-", rect(s, m + b // 2, w - s, h)),
    ])


def letter_b(c, w):
    h, m = FACE_H, MIDDLE
    return build([
        ("+", chamfer_rect(0, 0, w - 2, m, tl=3, tr=c.cut)),
        ("+", chamfer_rect(0, m - 1, w, h, bl=3, tr=4, br=c.cut)),
        ("-", chamfer_rect(c.stem, c.bar, w - 2 - c.stem, m - c.bar // 2, tr=2, br=2)),
        ("-", chamfer_rect(c.stem, m + c.bar // 2, w - c.stem, h - c.bar, tr=2, br=2)),
    ])


def letter_c(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(s, b, w, h - b, tl=3, bl=3)),
    ])


def letter_d(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, c.cut, c.cut, 3)),
        ("-", chamfer_rect(s, b, w - s, h - b, 0, 3, 3, 0)),
    ])


def letter_e(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", rect(s, b, w, m - b // 2)),
        ("-", rect(s, m + b // 2, w, h - b)),
        ("-", rect(w - c.cut, m - b // 2, w, m + b // 2)),
    ])


def letter_f(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 0, 3)),
        ("-", rect(s, b, w, m - b // 2)),
        ("-", rect(s, m + b // 2, w, h)),
        ("-", rect(w - c.cut, m - b // 2, w, m + b // 2)),
    ])


def letter_g(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(s, b, w - s, h - b, 3, 0, 3, 3)),
        ("-", rect(w - s, b, w, m - b // 2)),
        ("+", rect(w // 2, m - b // 2, w - s, m + b // 2)),
    ])


def letter_h(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", rect(s, 0, w - s, m - b // 2)),
        ("-", rect(s, m + b // 2, w - s, h)),
    ])


def letter_i(c, w):
    return chamfer_rect(0, 0, w, FACE_H, 3, 3, 3, 3)


def letter_j(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 0, 3, c.cut, c.cut)),
        ("-", rect(0, 0, w - s, h - b - 12)),
        ("-", rect(s, h - b - 12, w - s, h - b)),
    ])


def letter_k(c, w):
    h, m, s = FACE_H, MIDDLE, c.stem
    t = s + 4  # the arms' width across
    return build([
        ("+", chamfer_rect(0, 0, s, h, 3, 0, 0, 3)),
        # The arm runs up to the top right, the leg down to the bottom right;
        # they meet on the stem a little below the middle.
        ("+", polygon([(s - 2, m + 4), (w - t, 0), (w, 0), (w, 2), (s + 2, m + 8),
                       (s - 2, m + 8)])),
        ("+", polygon([(s + 1, m - 2), (s - 1 + t, m - 2), (w, h - 2), (w, h),
                       (w - s, h), (s - 2, m + 4)])),
    ])


def letter_l(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", rect(s, 0, w, h - b)),
    ])


def letter_m(c, w):
    h, s = FACE_H, c.stem
    mid = w / 2
    t = s - 1  # the diagonals' width across
    drop = 0.9  # rows down per column of the diagonals
    top = 8  # the diagonals' lower edges leave the stems this far down
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", polygon([(s + t, 0), (w - s - t, 0), (mid, (mid - s - t) * drop)])),
        ("-", polygon([(s, top), (mid, top + (mid - s) * drop), (w - s, top), (w - s, h),
                       (s, h)])),
    ])


def letter_n(c, w):
    h = FACE_H
    s = c.stem
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", polygon([(s, 0), (w - s, 0), (w - s, 40)])),
        ("-", polygon([(s, 22), (s + (w - 2 * s) * (h - 22) / 40, h), (s, h)])),
    ])


def letter_o(c, w):
    h = FACE_H
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(c.stem, c.bar, w - c.stem, h - c.bar, 3, 3, 3, 3)),
    ])


def letter_p(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, m + b // 2, tl=3, tr=c.cut, br=c.cut)),
        ("+", chamfer_rect(0, 0, s, h, tl=3, bl=3)),
        ("-", chamfer_rect(s, b, w - s, m - b // 2, tr=2, br=2)),
    ])


def letter_q(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", letter_o(c, w)),
        # The tail cuts through the lower right corner and kicks past the
        # baseline like R's leg.
        ("+", polygon([(w - s - 6, h - b - 8), (w - s + 2, h - b - 8), (w, h - 4), (w, h + 2),
                       (w - s + 2, h + 2), (w - s - 6, h - b - 4)])),
    ])


def letter_r(c, w):
    h, m = FACE_H, MIDDLE
    s, b = c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, m + b // 2, tl=3, tr=c.cut, br=c.cut)),
        ("+", chamfer_rect(0, 0, s, h, tl=3, bl=3)),
        ("-", chamfer_rect(s, b, w - s, m - b // 2, tr=2, br=2)),
        # The leg runs down at 45 degrees and kicks a little past the baseline.
        ("+", polygon([(s - 2, m + 2), (2 * s + 2, m + 2), (w, h - 2), (w, h + 2),
                       (w - s, h + 2), (s, m + 4)])),
    ])


def letter_s(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(s, b, w, m - b // 2, tl=2, bl=2)),
        ("-", chamfer_rect(0, m + b // 2, w - s, h - b, tr=2, br=2)),
    ])


def letter_t(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    left = (w - s) // 2
    return build([
        ("+", chamfer_rect(0, 0, w, b, 3, 3, 0, 0)),
        ("+", chamfer_rect(left, 0, left + s, h, 0, 0, 3, 3)),
    ])


def letter_u(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, c.cut, c.cut)),
        ("-", chamfer_rect(s, 0, w - s, h - b, 0, 0, 3, 3)),
    ])


def letter_v(c, w):
    h = FACE_H
    mid = w // 2
    s = c.stem
    return build([
        ("+", polygon([(0, 3), (3, 0), (w - 3, 0), (w, 3), (w, 30),
                       (mid + s // 2, h), (mid - s // 2, h), (0, 30)])),
        ("-", polygon([(s, 0), (w - s, 0), (w - s, 26), (mid, h - c.bar), (s, 26)])),
    ])


def letter_w(c, w):
    h, s = FACE_H, c.stem
    mid = w / 2
    t = s - 1
    rise = 0.9
    bottom = h - 8
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", polygon([(s + t, h), (w - s - t, h), (mid, h - (mid - s - t) * rise)])),
        ("-", polygon([(s, 0), (w - s, 0), (w - s, bottom), (mid, bottom - (mid - s) * rise),
                       (s, bottom)])),
    ])


def letter_x(c, w):
    h, m, s = FACE_H, MIDDLE, c.stem
    mid = w / 2
    reach = (mid - s / 2) * 1.1  # how far the side notches go in, in rows from the middle
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", polygon([(s, 0), (w - s, 0), (mid, m - reach / 1.1 * 0.9)])),
        ("-", polygon([(s, h), (mid, m + reach / 1.1 * 0.9), (w - s, h)])),
        ("-", polygon([(0, 12), (mid - s / 2, m), (0, h - 12)])),
        ("-", polygon([(w, 12), (w, h - 12), (mid + s / 2, m)])),
    ])


def letter_y(c, w):
    h, s = FACE_H, c.stem
    mid = w // 2
    half = s // 2
    return build([
        ("+", polygon([(0, 3), (3, 0), (w - 3, 0), (w, 3), (w, 16), (mid + half + s - half, 30),
                       (mid - half + s, h - 3), (mid - half + s - 3, h), (mid - half + 3, h),
                       (mid - half, h - 3), (mid - half, 30), (0, 16)])),
        ("-", polygon([(s, 0), (w - s, 0), (w - s, 11), (mid, 21), (s, 11)])),
    ])


def letter_z(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    t = s + 4  # the diagonal's width across
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, 3, 3, 3)),
        ("-", polygon([(0, b), (w - t, b), (0, h - b)])),
        ("-", polygon([(w, b), (w, h - b), (t, h - b)])),
    ])


# --- Digits ------------------------------------------------------------------

def digit_0(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    big = c.cut + 2  # rounder than O, which it stands in for in years
    return build([
        ("+", chamfer_rect(0, 0, w, h, big, big, big, big)),
        ("-", chamfer_rect(s, b, w - s, h - b, 3, 3, 3, 3)),
    ])


def digit_1(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(w - s, 0, w, h, 0, 3, 3, 3)),
        ("+", polygon([(0, b), (b, 0), (w - s + 1, 0), (w - s + 1, b), (b, b), (3, b + 3),
                       (0, b + 3)])),
    ])


def digit_2(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, 3, 3)),
        ("-", rect(0, b, w - s, m - b // 2)),
        ("-", chamfer_rect(s, m + b // 2, w, h - b, tl=2)),
    ])


def digit_3(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, c.cut, c.cut, 3)),
        ("-", rect(0, b, w - s, m - b // 2)),
        ("-", rect(0, m + b // 2, w - s, h - b)),
        ("-", rect(0, m - b // 2, c.cut + 2, m + b // 2)),
    ])


def digit_4(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    bar_top = m + 2
    return build([
        ("+", chamfer_rect(0, 0, s, bar_top + b, 3, 3, 0, 3)),
        ("+", chamfer_rect(0, bar_top, w, bar_top + b, 0, 0, 0, 3)),
        ("+", chamfer_rect(w - s, 0, w, h, 3, 3, 3, 3)),
    ])


def digit_5(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, b, 3, 3, 0, 0)),
        ("+", rect(0, 0, s, m)),
        ("+", chamfer_rect(0, m - b // 2, w, h, 0, c.cut, c.cut, 3)),
        ("-", rect(0, m + b // 2, w - s, h - b)),
    ])


def digit_6(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(s, b, w, m - b // 2, tl=2, bl=2)),
        ("-", chamfer_rect(s, m + b // 2, w - s, h - b, 2, 2, 2, 2)),
    ])


def digit_7(c, w):
    h, s, b = FACE_H, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, 3, c.cut, 3, 0)),
        ("-", rect(0, b, w - s, h)),
    ])


def digit_8(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(2, 0, w - 2, m, c.cut, c.cut, 0, 0)),
        ("+", chamfer_rect(0, m - 1, w, h, 4, 4, c.cut, c.cut)),
        ("-", chamfer_rect(2 + s, b, w - 2 - s, m - b // 2, 2, 2, 2, 2)),
        ("-", chamfer_rect(s, m + b // 2, w - s, h - b, 2, 2, 2, 2)),
    ])


def digit_9(c, w):
    h, m, s, b = FACE_H, MIDDLE, c.stem, c.bar
    return build([
        ("+", chamfer_rect(0, 0, w, h, c.cut, c.cut, c.cut, c.cut)),
        ("-", chamfer_rect(s, b, w - s, m - b // 2, 2, 2, 2, 2)),
        ("-", chamfer_rect(0, m + b // 2, w - s, h - b, tr=2, br=2)),
    ])


# --- Marks -------------------------------------------------------------------

def mark_space(c, w):
    return set()


def mark_dash(c, w):
    k = min(3, (c.bar - 1) // 2)  # a thin bar's corners must not meet in a point
    return chamfer_rect(0, MIDDLE - c.bar // 2, w, MIDDLE - c.bar // 2 + c.bar, k, k, k, k)


def mark_dot(c, w):
    return chamfer_rect(0, FACE_H - w, w, FACE_H, 3, 3, 3, 3)


def mark_bang(c, w):
    h = FACE_H
    foot = h - w - 5
    return build([
        ("+", polygon([(0, 3), (3, 0), (w - 3, 0), (w, 3), (w - 2, foot), (2, foot)])),
        ("+", mark_dot(c, w)),
    ])


# Each character: how wide it is in a cut, and how it is drawn.
GLYPHS = {
    "A": (lambda c: c.unit, letter_a),
    "B": (lambda c: c.unit, letter_b),
    "C": (lambda c: c.unit, letter_c),
    "D": (lambda c: c.unit, letter_d),
    "E": (_narrow, letter_e),
    "F": (_narrow, letter_f),
    "G": (lambda c: c.unit, letter_g),
    "H": (lambda c: c.unit, letter_h),
    "I": (lambda c: c.stem, letter_i),
    "J": (_narrow, letter_j),
    "K": (lambda c: c.unit, letter_k),
    "L": (_narrow, letter_l),
    "M": (_wide, letter_m),
    "N": (lambda c: c.unit, letter_n),
    "O": (lambda c: c.unit, letter_o),
    "P": (lambda c: c.unit, letter_p),
    "Q": (lambda c: c.unit, letter_q),
    "R": (lambda c: c.unit, letter_r),
    "S": (lambda c: c.unit, letter_s),
    "T": (lambda c: c.unit, letter_t),
    "U": (lambda c: c.unit, letter_u),
    "V": (lambda c: c.unit, letter_v),
    "W": (_wide, letter_w),
    "X": (lambda c: c.unit, letter_x),
    "Y": (lambda c: c.unit, letter_y),
    "Z": (lambda c: c.unit, letter_z),
    "0": (_narrow, digit_0),
    "1": (lambda c: c.stem + round(c.unit * 10 / REGULAR.unit), digit_1),
    "2": (_narrow, digit_2),
    "3": (_narrow, digit_3),
    "4": (_narrow, digit_4),
    "5": (_narrow, digit_5),
    "6": (_narrow, digit_6),
    "7": (_narrow, digit_7),
    "8": (_narrow, digit_8),
    "9": (_narrow, digit_9),
    " ": (lambda c: round(c.unit * 14 / REGULAR.unit), mark_space),
    "-": (lambda c: round(c.unit * 26 / REGULAR.unit), mark_dash),
    ".": (lambda c: c.stem, mark_dot),
    "!": (lambda c: c.stem, mark_bang),
}


ALPHABET_TEXT = "A-Z, 0-9, space, '-', '.' and '!'; capitals only"


def width(ch, c):
    """How many columns `ch` takes in cut `c`."""
    return GLYPHS[ch][0](c)


def glyph(ch, c):
    """The face pixels of `ch` in cut `c`, clipped to its columns."""
    advance, draw = GLYPHS[ch]
    w = advance(c)
    return {(x, y) for x, y in draw(c, w) if 0 <= x < w}
