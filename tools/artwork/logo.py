"""The logo picture: 320 x 110, top band rows 0-80, bottom band rows 81-109.

Top band: the group's name (BROVEN unless told) in chunky chrome capitals
(a sky ramp down to a bright horizon, a sea-green ground ramp below it,
diagonal glints, a bevelled rim lit from the upper left), a blue extrusion
towards the lower right, a dark outline, a faint drop shadow, two sparkles
and a thin starfield; under it the tagline (CRACKTRO unless told) in small
chrome letters between two fading rules. A name too wide for the band at the
letters' full size is drawn in the widest narrower cut that fits (see
chrome_letters.py), down to the narrowest; beyond that it is refused. Row 0
is plain background, so the band's roll-up at exit leaves it dark.

Bottom band: a glowing horizon line over a checker floor running to a
vanishing point, its far rows melting into haze. Rows 81 and 109 are plain
background.
"""

import math

import palette as P
import chrome_letters as L
import tagline_letters as T
from raster import Canvas, N4, ring, shift

WIDTH, HEIGHT = 320, 110
TOP_ROWS = 81  # rows 0-80; rows 81-109 are the bottom band
BACKGROUND = 3
NAME = "BROVEN"
TAGLINE = "CRACKTRO"

FACE_TOP = 9
HORIZON = 25  # face row where the chrome's sky meets its ground
GLINT_PERIOD = 97  # diagonal light streaks over the sky half, every so many columns
GLINT_OFFSETS = (40, 41, 44)
# Columns kept clear at each side of the band: the outline, the drop shadow
# and the sparkles reach a few past the letters, and nothing may touch the
# screen's edge.
MARGIN = 6


class Refusal(ValueError):
    """A name or tagline the logo cannot show; the message says why."""


def _check_characters(option, text, alphabet, listing):
    if not text.strip():
        raise Refusal(f"{option} {text!r} has no character to draw")
    for i, ch in enumerate(text, start=1):
        if ch not in alphabet:
            raise Refusal(f"{option} {text!r}: character {i}, {ch!r}, is not in the alphabet "
                          f"({listing})")


def _longest_fitting(text, fits):
    """How many of text's first characters fit, by the test `fits`."""
    n = 0
    while n < len(text) and fits(text[:n + 1]):
        n += 1
    return n


def name_width(name, cut):
    """Columns the name takes in a cut: faces, gaps and the extrusion."""
    return (sum(L.width(ch, cut) for ch in name) + cut.gap * (len(name) - 1) + cut.depth)


def choose_cut(name):
    """The widest cut in which the name fits the band. A name too long even
    in the narrowest cut is refused, with how many of its characters fit."""
    _check_characters("--name", name, L.GLYPHS, L.ALPHABET_TEXT)
    room = WIDTH - 2 * MARGIN
    for unit in range(L.REGULAR.unit, L.NARROWEST_UNIT - 1, -1):
        cut = L.cut_for(unit)
        if name_width(name, cut) <= room:
            return cut
    narrowest = L.cut_for(L.NARROWEST_UNIT)
    n = _longest_fitting(name, lambda t: name_width(t, narrowest) <= room)
    raise Refusal(f"--name {name!r} is too long: {name_width(name, narrowest)} columns in the "
                  f"narrowest letters, the band has {room}; its first {n} characters fit")


def logo_face(name):
    """The letters' face pixels with each pixel's face row, and the cut."""
    cut = choose_cut(name)
    x = (WIDTH - name_width(name, cut)) // 2
    face = {}
    for ch in name:
        for px, py in L.glyph(ch, cut):
            face[(x + px, FACE_TOP + py)] = py
        x += L.width(ch, cut) + cut.gap
    return face, cut


def rim_distance(face, p):
    """0 on the face's outermost ring of pixels, 1 on the next, else 2."""
    for r in (1, 2):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if (p[0] + dx, p[1] + dy) not in face:
                    return r - 1
    return 2


def chrome_colour(face, p, row):
    """The chrome face: a sky ramp down to the horizon, a darker ground ramp
    below it, and a two-pixel bevelled rim lit from the upper left."""
    rim = rim_distance(face, p)
    if rim < 2:
        nx, ny = edge_normal(face, p)
        length = math.hypot(nx, ny) or 1.0
        lit = (-0.6 * nx - 0.8 * ny) / length  # light from the upper left
        if lit > 0.25:
            return P.ramp(P.SKY, 15 if rim == 0 else 12)
        if lit < -0.25:
            return P.ramp(P.DEPTH, 3) if rim == 0 else P.ramp(P.GROUND, 3)
    if row < HORIZON:
        t = row / (HORIZON - 1)
        step = 2 + t * 13.5
        if (p[0] + p[1]) % GLINT_PERIOD in GLINT_OFFSETS:  # light streaking across the sky
            step += 4
        return P.ramp(P.SKY, step)
    t = (row - HORIZON) / (L.FACE_H + 2 - HORIZON)
    return P.ramp(P.GROUND, 1 + t * 13)


def edge_normal(face, f):
    """The outward normal of the face's edge at f, from a 5 x 5 window."""
    gx = gy = 0
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            if (f[0] + dx, f[1] + dy) in face:
                gx += dx
                gy += dy
    return -gx, -gy


def extrusion_colour(face, p, d):
    """The extruded sides, lit from below: undersides a light steel blue,
    right-hand sides darker, slopes in between; all fade with depth."""
    nx, ny = edge_normal(face, (p[0] - d, p[1] - d))
    angle = math.atan2(ny, nx)  # 0 faces right, pi/2 faces down
    t = max(0.0, min(1.0, angle / (math.pi / 2)))
    return P.ramp(P.DEPTH, 5 + 8 * t - (d - 1) * 1.0)


def sparkle(canvas, cx, cy, size):
    """A four-pointed glint: a white core with fading arms."""
    arm = [P.SPARK[3], P.SPARK[2], P.SPARK[1], P.SPARK[0], P.STARS[2]]
    for k in range(size + 1):
        c = arm[min(k, len(arm) - 1)]
        for dx, dy in N4:
            canvas.put(cx + dx * k, cy + dy * k, c)
    for dx, dy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        canvas.put(cx + dx, cy + dy, P.SPARK[0])


def starfield(canvas, rows):
    """A sparse, fixed sprinkle of stars on the background."""
    seed = 1994
    for _ in range(70):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % WIDTH
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = rows[0] + seed % (rows[1] - rows[0])
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        kind = seed % 10
        if canvas.get(x, y) != BACKGROUND:
            continue
        canvas.put(x, y, P.STARS[0] if kind < 6 else P.STARS[1] if kind < 9 else P.STARS[2])


def draw_top(canvas, name, tagline):
    face, cut = logo_face(name)
    solid = set(face)
    extrusion = {}
    for d in range(1, cut.depth + 1):
        for p in solid:
            q = (p[0] + d, p[1] + d)
            if q not in solid and q not in extrusion:
                extrusion[q] = d
    body = solid | set(extrusion)
    outline = ring(body)
    shadow = shift(body, 3, 3) - body - outline
    starfield(canvas, (2, TOP_ROWS - 2))
    for x, y in shadow:
        canvas.put(x, y, P.SHADOW)
    for x, y in outline:
        canvas.put(x, y, P.LOGO_OUTLINE)
    for p, d in extrusion.items():
        canvas.put(*p, extrusion_colour(face, p, d))
    for p, row in face.items():
        canvas.put(*p, chrome_colour(solid, p, row))
    xs = sorted({x for x, _ in face})
    sparkle(canvas, xs[0] + 4, FACE_TOP + 1, 4)
    sparkle(canvas, xs[-1] - 3, FACE_TOP + L.FACE_H - 6, 3)
    if tagline:
        draw_tagline(canvas, tagline)


TAGLINE_TOP = 69
RULE_SPAN = 84  # the fading rules' length either side of the tagline
RULE_GAP = (8, 7)  # columns between the rules and the tagline, left and right


def tagline_row_colour(row):
    """Small chrome: sky above the middle row, white at it, ground below."""
    return [P.ramp(P.TAG, 2), P.ramp(P.TAG, 4), P.ramp(P.TAG, 6), P.ramp(P.TAG, 7),
            P.ramp(P.TAG_LOW, 1), P.ramp(P.TAG_LOW, 3), P.ramp(P.TAG_LOW, 6)][row]


def check_tagline(tagline):
    """Refuses a tagline the band cannot show; an empty one is no tagline."""
    if tagline == "":
        return
    _check_characters("--tagline", tagline, T.GLYPHS, T.ALPHABET_TEXT)
    room = WIDTH - 2 * MARGIN
    if T.text_width(tagline) > room:
        n = _longest_fitting(tagline, lambda t: T.text_width(t) <= room)
        raise Refusal(f"--tagline {tagline!r} is too long: {T.text_width(tagline)} columns, the "
                      f"band has {room}; its first {n} characters fit")


def draw_tagline(canvas, tagline):
    """The tagline, letter-spaced, between two fading rules; the rules
    shorten where a long tagline leaves them less room."""
    total = T.text_width(tagline)
    x0 = (WIDTH - total) // 2
    pixels = {}
    x = x0
    for ch in tagline:
        for row, bits in enumerate(T.GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    pixels[(x + col, TAGLINE_TOP + row)] = tagline_row_colour(row)
        x += len(T.GLYPHS[ch][0]) + T.TRACKING
    for p in ring(set(pixels)):
        canvas.put(*p, P.ramp(P.TAG_DARK, 0))
    for p, c in pixels.items():
        canvas.put(*p, c)
    mid = TAGLINE_TOP + 3
    span = max(0, min(RULE_SPAN, x0 - RULE_GAP[0] - MARGIN // 2))
    for k in range(span):
        c = P.ramp(P.GLOW, 12 - k * 12 / span)
        canvas.put(x0 - RULE_GAP[0] - k, mid, c)
        canvas.put(x0 + total + RULE_GAP[1] + k, mid, c)


HORIZON_ROW = 83  # the floor's vanishing line, in picture rows
FLOOR_ROWS = (84, 108)  # rows of checker tiles, far to near


def floor_colour(x, y):
    """The receding checker, sampled 4 x 4 per pixel so that the far tiles
    melt into haze instead of flickering: light tiles brighten as they come
    nearer, dark tiles are the background."""
    lit = 0
    for sy in range(4):
        dist = 40.0 / (y + (sy + 0.5) / 4 - HORIZON_ROW)
        for sx in range(4):
            u = (x + (sx + 0.5) / 4 - WIDTH / 2) * dist / 36.0
            lit += (math.floor(u) + math.floor(dist * 0.55)) % 2 == 0
    cover = lit / 16
    if cover < 0.3:
        return BACKGROUND
    near = (y - FLOOR_ROWS[0]) / (FLOOR_ROWS[1] - FLOOR_ROWS[0])
    edge = abs(x + 0.5 - WIDTH / 2) / (WIDTH / 2)
    step = (2 + near * 13 - edge * edge * 6) * cover
    return BACKGROUND if step < 2 else P.ramp(P.FLOOR, step)


def horizon_colour(x):
    """The glowing line where the floor meets the sky: bright in the middle."""
    edge = abs(x + 0.5 - WIDTH / 2) / (WIDTH / 2)
    return P.ramp(P.GLOW, 15 - edge * 13)


def draw_bottom(canvas):
    for x in range(WIDTH):
        canvas.put(x, HORIZON_ROW - 1, P.ramp(P.GLOW, 5 - abs(x - 160) / 40))
        canvas.put(x, HORIZON_ROW, horizon_colour(x))
        for y in range(FLOOR_ROWS[0], FLOOR_ROWS[1] + 1):
            canvas.put(x, y, floor_colour(x, y))


def draw_logo(name=NAME, tagline=TAGLINE):
    """The logo for a group name and its tagline ("" for none); a Refusal
    when either cannot be drawn, before anything is drawn."""
    choose_cut(name)
    check_tagline(tagline)
    canvas = Canvas(WIDTH, HEIGHT, BACKGROUND)
    draw_top(canvas, name, tagline)
    draw_bottom(canvas)
    return canvas
