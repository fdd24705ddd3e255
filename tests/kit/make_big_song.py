#!/usr/bin/env python3
"""A kit folder whose song packs to more than 20,000 bytes: the shipped sources,
with eight patterns of nine tracks of their own (an event on every row) played
first, so that the first seconds of the intro read the song far past the 6425
bytes of the shipped one.

usage: make_big_song.py ASSETS_DIR OUT_DIR
"""
import os
import shutil
import sys

NOTES = ["C-", "D-", "E-", "G-", "A-"]
FIRST_NEW_PATTERN = 13
NEW_PATTERNS = 8
FIRST_NEW_TRACK = 200


def pattern_lines(number):
    tracks = [FIRST_NEW_TRACK + 9 * (number - FIRST_NEW_PATTERN) + c for c in range(9)]
    lines = ["pattern %d tracks %s" % (number, " ".join(str(t) for t in tracks))]
    for row in range(64):
        cells = []
        for channel in range(9):
            note = NOTES[(row + channel + number) % len(NOTES)]
            octave = 3 + (channel % 3)
            cells.append(" %s%d %02d . .. " % (note, octave, 2 + channel % 3))
        lines.append("%02d   |%s|" % (row, "|".join(cells)))
    return lines


def main(assets, out):
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(assets):
        if name.endswith((".png", ".txt")) and name != "song.txt":
            shutil.copy(os.path.join(assets, name), os.path.join(out, name))
    with open(os.path.join(assets, "song.txt")) as f:
        source = f.read().split("\n")
    first_order = next(i for i, line in enumerate(source) if line.startswith("order "))
    new = range(FIRST_NEW_PATTERN, FIRST_NEW_PATTERN + NEW_PATTERNS)
    source.insert(first_order, "order " + " ".join(str(p) for p in new) + "   ; far into the song")
    for p in new:
        source.extend(pattern_lines(p))
    with open(os.path.join(out, "song.txt"), "w") as f:
        f.write("\n".join(source) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
