#!/usr/bin/python3
"""Draws the intro's pictures and writes them as indexed PNGs.

    tools/artwork/make_artwork.py [--name NAME] [--tagline TEXT] [--assets DIR]

writes DIR/logo.png (320 x 110) and DIR/font.png (320 x 34), both 8-bit
indexed with the intro's whole 256-entry palette; DIR defaults to the
project's assets/ folder. The logo shows NAME (default BROVEN) in big chrome
letters and TEXT (default CRACKTRO, "" for none) under it; both take A-Z,
0-9, space, '-', '.' and '!'. A name too wide for the band is drawn in
narrower letters, and refused when even the narrowest are too wide (a name
that starts with '-' is given as --name=-NAME). The
drawing is fixed code: the same options always write the same pixels.
assets/messages.txt is edited by hand, not here.

Exit status: 0 when both pictures were written; 2 for a bad option, name or
tagline (one line on standard error saying why; nothing is written); 1 when
a picture could not be written. Either picture is replaced whole or not at
all, so a refusal or a failed write leaves the earlier files as they were.
"""

import argparse
import os
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import font  # noqa: E402
import logo  # noqa: E402
import palette  # noqa: E402

EXIT_OUTPUT_FAILED = 1
EXIT_USAGE = 2


def to_image(canvas):
    """An indexed PIL picture of the canvas with the intro's palette."""
    image = Image.new("P", (canvas.width, canvas.height))
    image.putdata(canvas.flat())
    image.putpalette(palette.png_palette())
    return image


def write_new(canvas, folder, name):
    """Writes the picture beside its final name; the caller renames it."""
    fd, temp = tempfile.mkstemp(prefix=f".{name}.", suffix=".tmp", dir=folder)
    try:
        umask = os.umask(0)
        os.umask(umask)
        os.fchmod(fd, 0o666 & ~umask)  # as an ordinary new file, not mkstemp's 0600
        with os.fdopen(fd, "wb") as out:
            # bits=8 keeps the PNG 8-bit with all 256 palette entries.
            to_image(canvas).save(out, format="PNG", bits=8, optimize=False)
    except BaseException:
        os.unlink(temp)
        raise
    return temp


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "..", "assets"))
    parser.add_argument("--name", default=logo.NAME)
    parser.add_argument("--tagline", default=logo.TAGLINE)
    args = parser.parse_args()
    prog = os.path.basename(sys.argv[0])
    try:
        pictures = {"logo.png": logo.draw_logo(args.name, args.tagline),
                    "font.png": font.draw_font()}
    except logo.Refusal as refusal:
        print(f"{prog}: {refusal}", file=sys.stderr)
        return EXIT_USAGE
    written = {}
    try:
        os.makedirs(args.assets, exist_ok=True)
        for name, canvas in pictures.items():
            written[name] = write_new(canvas, args.assets, name)
        for name, temp in list(written.items()):
            os.replace(temp, os.path.join(args.assets, name))
            del written[name]
    except OSError as error:
        for temp in written.values():
            os.unlink(temp)
        print(f"{prog}: {args.assets}: cannot write the pictures: {error.strerror}",
              file=sys.stderr)
        return EXIT_OUTPUT_FAILED
    pixels = pictures["logo.png"].flat()
    share = pixels.count(logo.BACKGROUND) / len(pixels)
    print(f"wrote logo.png and font.png to {os.path.normpath(args.assets)}; "
          f"logo background {share:.0%}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
