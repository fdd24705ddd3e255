"""make_artwork.py from the outside: the pictures it writes, what the built
assetc says of them, what it refuses and what it leaves behind, and a second
name's logo on the intro's screen.

ctest runs it with ASSETC and INTROCAP_NIGHTFALL naming the built programs
and ARTWORK_ACTUAL_DIR where a mismatching frame is kept.
"""

import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "artwork", "make_artwork.py")
ASSETS = os.path.join(ROOT, "assets")
FIXTURES = os.path.join(ROOT, "tests", "artwork", "fixtures")
EXIT_OUTPUT_FAILED, EXIT_USAGE = 1, 2
LOGO_OUTLINE = 64  # the big letters' outline colour
sys.path.insert(0, os.path.join(ROOT, "tools", "artwork"))

import chrome_letters  # noqa: E402


def make_artwork(folder, *options):
    return subprocess.run([sys.executable, TOOL, "--assets", folder, *options],
                          capture_output=True, text=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def assetc(folder, work):
    return subprocess.run([os.environ["ASSETC"], "--logo", os.path.join(folder, "logo.png"),
                           "--font", os.path.join(folder, "font.png"),
                           "--messages", os.path.join(ASSETS, "messages.txt"),
                           "--credits", os.path.join(ASSETS, "credits.txt"),
                           "--output", os.path.join(work, "assets.cpp")],
                          capture_output=True, text=True)


class Case(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="artwork-test-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.work])

    def folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, exist_ok=True)
        return path


class ShippedPictures(Case):
    def test_shipped_name_draws_the_shipped_pictures_byte_for_byte(self):
        for options in ([], ["--name", "BROVEN", "--tagline", "CRACKTRO"]):
            with self.subTest(options=options):
                out = self.folder("shipped")
                run = make_artwork(out, *options)
                self.assertEqual(run.returncode, 0, run.stderr)
                for picture in ("logo.png", "font.png"):
                    self.assertEqual(read(os.path.join(out, picture)),
                                     read(os.path.join(ASSETS, picture)), picture)


class Alphabet(unittest.TestCase):
    def test_every_glyph_is_its_own_shape_inside_its_columns_in_every_cut(self):
        for unit in (chrome_letters.REGULAR.unit, 31, chrome_letters.NARROWEST_UNIT):
            cut = chrome_letters.cut_for(unit)
            shapes = {}
            for ch in chrome_letters.GLYPHS:
                with self.subTest(unit=unit, ch=ch):
                    shape = frozenset(chrome_letters.glyph(ch, cut))
                    self.assertEqual(bool(shape), ch != " ")
                    width = chrome_letters.width(ch, cut)
                    # R's leg and Q's tail kick two rows past the baseline.
                    self.assertTrue(all(0 <= x < width and 0 <= y < chrome_letters.FACE_H + 2
                                        for x, y in shape))
                    if shape:
                        self.assertEqual(max(x for x, _ in shape), width - 1, "width unused")
                        self.assertNotIn(shape, shapes, f"same as {shapes.get(shape)!r}")
                        shapes[shape] = ch


class OtherNames(Case):
    # Together these draw every character of both alphabets, in the full
    # size and in narrower cuts down to the narrowest.
    NAMES = [
        ("NIGHTFALL", "PRESENTS"),
        ("ABCDEFGHIJKLM", "NOPQRSTUVWXYZ"),
        ("NOPQRSTUVWXYZ", "0123456789 -.!"),
        ("0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
        ("X-RAY.42!", ""),
        ("I", "A"),
        ("WWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWW"),
        (" MMM ", "SINCE 1991"),
    ]

    def test_names_are_drawn_inside_the_band_and_accepted_by_assetc(self):
        for name, tagline in self.NAMES:
            with self.subTest(name=name, tagline=tagline):
                out = self.folder(name.replace(" ", "_"))
                run = make_artwork(out, "--name", name, "--tagline", tagline)
                self.assertEqual(run.returncode, 0, run.stderr)
                check = assetc(out, self.work)
                self.assertEqual(check.returncode, 0, check.stderr)
                logo = Image.open(os.path.join(out, "logo.png"))
                columns = {x for x in range(320) for y in range(81)
                           if logo.getpixel((x, y)) == LOGO_OUTLINE}
                self.assertTrue(columns, "no letters drawn")
                self.assertGreaterEqual(min(columns), 2)
                self.assertLessEqual(max(columns), 317)

    def test_nightfall_logo_is_the_committed_fixture(self):
        # The golden frame below is drawn from that fixture.
        out = self.folder("nightfall")
        run = make_artwork(out, "--name", "NIGHTFALL", "--tagline", "PRESENTS")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read(os.path.join(out, "logo.png")),
                         read(os.path.join(FIXTURES, "nightfall-logo.png")))

    def test_a_refused_length_names_how_much_of_the_name_fits(self):
        for option, text in (("--name", "NIGHTFALL BROTHERHOOD"), ("--tagline", "Y" * 40)):
            with self.subTest(option=option):
                run = make_artwork(self.folder("long"), option, text)
                self.assertEqual(run.returncode, EXIT_USAGE)
                fit = int(run.stderr.split("its first ")[1].split()[0])
                self.assertEqual(make_artwork(self.folder("fit"), option, text[:fit]).returncode,
                                 0)
                self.assertEqual(
                    make_artwork(self.folder("over"), option, text[:fit + 1]).returncode,
                    EXIT_USAGE)


class Refusals(Case):
    BAD = [
        (["--name", ""], "--name '' has no character to draw"),
        (["--name", "   "], "--name '   ' has no character to draw"),
        (["--name", "Nightfall"], "--name 'Nightfall': character 2, 'i', is not in the alphabet"),
        (["--name", "NIGHT?FALL"], "character 6, '?', is not in the alphabet"),
        (["--name", "NACHTFÄLLE"], "character 7, 'Ä', is not in the alphabet"),
        (["--name", "NIGHT\tFALL"], "character 6, '\\t', is not in the alphabet"),
        (["--name", "NIGHT\nFALL"], "character 6, '\\n', is not in the alphabet"),
        (["--name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"], "is too long"),
        (["--tagline", "presents"], "--tagline 'presents': character 1, 'p'"),
        (["--tagline", "PRESENTS " * 4], "--tagline 'PRESENTS PRESENTS"),
        (["--tagline", " "], "--tagline ' ' has no character to draw"),
    ]

    def test_a_bad_name_is_refused_in_one_line_and_the_earlier_pictures_stay(self):
        out = self.folder("out")
        self.assertEqual(make_artwork(out, "--name", "EARLIER").returncode, 0)
        before = {name: read(os.path.join(out, name)) for name in os.listdir(out)}
        for options, message in self.BAD:
            with self.subTest(options=options):
                run = make_artwork(out, *options)
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertEqual(run.stdout, "")
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn(message, lines[0])
                self.assertEqual({name: read(os.path.join(out, name))
                                  for name in os.listdir(out)}, before)

    def test_an_unwritable_folder_fails_without_leaving_anything(self):
        blocker = os.path.join(self.work, "a-file")
        with open(blocker, "w") as f:
            f.write("not a folder\n")
        run = make_artwork(os.path.join(blocker, "assets"))
        self.assertEqual(run.returncode, EXIT_OUTPUT_FAILED)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertIn("cannot write the pictures", run.stderr)
        self.assertEqual(os.listdir(self.work), ["a-file"])


class GoldenFrame(Case):
    # Seed 0, retrace 246: the logo unrolled and the bars drawn, before the
    # first message line, as the shipped logo's own golden frame.
    RETRACE = 246

    def test_introcap_shows_the_nightfall_logo(self):
        out = self.folder("frames")
        run = subprocess.run([os.environ["INTROCAP_NIGHTFALL"], "--seed", "0",
                              "--frames", str(self.RETRACE), "--png-dir", out,
                              "--max-seconds", str(self.RETRACE / 70 + 1),
                              "--stdout", os.path.join(self.work, "stdout.txt")],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 3, run.stderr)  # still running at the time limit
        actual = Image.open(os.path.join(out, f"frame-{self.RETRACE:05d}.png")).convert("RGB")
        expected_path = os.path.join(FIXTURES, "nightfall-logo-and-bars.png")
        expected = Image.open(expected_path).convert("RGB")
        if actual.tobytes() != expected.tobytes() or actual.size != expected.size:
            kept_dir = os.environ.get("ARTWORK_ACTUAL_DIR", self.work)
            os.makedirs(kept_dir, exist_ok=True)
            kept = os.path.join(kept_dir, "nightfall-logo-and-bars.actual.png")
            actual.save(kept)
            self.fail(f"the frame differs from {expected_path}; introcap drew {kept}")


if __name__ == "__main__":
    unittest.main()
