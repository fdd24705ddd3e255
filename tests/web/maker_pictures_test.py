#!/usr/bin/env python3
"""The maker page with pictures the group drew themselves: checked as assetc
and introkit check them, shown in the preview as introcap shows them.

usage: maker_pictures_test.py SITE_DIR TOOLS_JSON [unittest options]
(TOOLS_JSON as for maker_test.py). Exits 77 (skipped) without chromium."""
import os
import shutil
import sys

import maker_test
from maker_test import MakerCase, Player, canvas_at, differing, introcap_frame, run
from page_test import Browser
from PIL import Image


def drawn_pictures(folder):
    """make_artwork's pictures for NIGHTFALL / PRESENTS, in folder/drawn."""
    out = os.path.join(folder, "drawn")
    made = run(maker_test.TOOLS["make_artwork"], "--name", "NIGHTFALL", "--tagline", "PRESENTS",
               "--assets", out)
    assert made.returncode == 0, made.stderr
    return out


def edited(picture, path, pixels, mode=None, size=None):
    """`picture` with `pixels` ({(x, y): index}) set, saved at `path` (in
    another mode or size when asked)."""
    image = Image.open(picture)
    for at, index in pixels.items():
        image.putpixel(at, index)
    if size:
        image = image.crop((0, 0) + size)
    (image.convert(mode) if mode else image).save(path)
    return path


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class PicturesDrawnByHand(MakerCase):
    def load(self, b, which, path):
        loads = b.status()["pictures"]["loads"]
        b.driver.find_element("id", f"{which}-file").send_keys(path)
        return b.wait(f"the {which} taken or refused", lambda s: s["pictures"]["loads"] > loads, 10)

    def kit_refusal(self, sources, folder, logo):
        """introkit check's first refusal for the folder with `logo` as its
        logo.png, without the path in front of "logo.png: "."""
        copy = os.path.join(folder, "kit-check")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(sources, copy)
        shutil.copy(logo, os.path.join(copy, "logo.png"))
        checked = run(maker_test.TOOLS["introkit"], "check", copy)
        self.assertNotEqual(checked.returncode, 0)
        return checked.stderr.decode().splitlines()[0].split("logo.png: ", 1)[1]

    def preview_at_the_first_pair(self, b):
        b.click("jump-pair")
        b.wait("the preview", lambda s: s["preview"]["settled"] and s["preview"]["jump"] == "pair", 20)
        b.driver.switch_to.frame(b.driver.find_element("css selector", "#preview-box iframe"))
        try:
            return canvas_at(b, 441)
        finally:
            b.driver.switch_to.default_content()

    def open_playing(self):
        b, folder = self.open()
        self.in_preview(b, lambda: (maker_test.player_wait(b, "the player", lambda s: s["state"] == "ready"),
                                    b.click("cover")))
        return b, folder

    def test_a_logo_of_their_own_replaces_the_drawn_one_everywhere(self):
        b, folder = self.open_playing()
        self.fill_for_a_new_group(b)
        drawn = drawn_pictures(folder)
        drawn_sources = self.sources_folder(b, folder, "drawn-sources")
        # A few pixels of the drawn logo changed, as a group would touch it up.
        own = edited(os.path.join(drawn, "logo.png"), os.path.join(folder, "own-logo.png"),
                     {(x, y): 17 for x in range(150, 170) for y in range(20, 24)})
        s = self.load(b, "logo", own)
        self.assertEqual((s["pictures"]["fault"], s["pictures"]["logo"]), ("", "own-logo.png"))
        sources = self.sources_folder(b, folder)
        with open(own, "rb") as f, open(os.path.join(sources, "logo.png"), "rb") as g:
            self.assertEqual(f.read(), g.read(), "the folder's logo.png is not the file given")
        retrace, shown = self.preview_at_the_first_pair(b)
        self.assertEqual(differing(shown, introcap_frame(sources, retrace, folder)), 0,
                         f"the preview at retrace {retrace}")
        self.assertGreater(differing(shown, introcap_frame(drawn_sources, retrace, folder)), 0,
                           "the preview does not show the edited logo")
        b.click("get-exe")
        exe = os.path.join(folder, "kit.exe")
        kit = run(maker_test.TOOLS["introkit"], "build", sources, "--exe", exe)
        self.assertEqual(kit.returncode, 0, kit.stderr)
        with open(b.downloaded("INTRO.EXE"), "rb") as f, open(exe, "rb") as g:
            self.assertEqual(f.read(), g.read(), "the page's INTRO.EXE differs from introkit build's")
        # A font sheet of their own too: make_artwork's is in the same palette.
        s = self.load(b, "font", os.path.join(drawn, "font.png"))
        self.assertEqual((s["pictures"]["fault"], s["pictures"]["font"]), ("", "font.png"))
        # The link holds them too, and the player page plays the same intro.
        b.click("make-link")
        link = b.wait("the link", lambda s: s["link"] or s["linkError"])["link"]
        self.assertTrue(link, b.status()["linkError"])
        player = Browser(link.replace("index.html#", "index.html?seed=0#"))
        self.addCleanup(player.close)
        player.wait("the player", lambda s: s["state"] == "ready")
        player.wait("the group's cover", lambda _: maker_test.cover_of(player)[0] == "NIGHTFALL", 10)
        with Image.open(own) as logo:
            self.assertEqual(differing(maker_test.cover_of(player)[1],
                                       logo.convert("RGB").crop((0, 0, 320, 81))), 0)
        player.click("cover")
        retrace, shown = canvas_at(player, 441)
        self.assertEqual(differing(shown, introcap_frame(sources, retrace, folder)), 0,
                         f"the linked intro at retrace {retrace}")
        self.assertEqual(player.console_errors(), [])

        # Back to the logo drawn from the name: the folder holds make_artwork's again.
        b.click("draw-again")
        self.assertIsNone(b.status()["pictures"]["logo"])
        again = self.sources_folder(b, folder, "again")
        ours, theirs = (Image.open(os.path.join(d, "logo.png")) for d in (again, drawn))
        self.assertEqual(list(ours.getdata()), list(theirs.getdata()))
        self.assertEqual(b.console_errors(), [])

    def test_a_bad_picture_is_refused_as_the_kit_refuses_it_and_the_preview_goes_on(self):
        b, folder = self.open_playing()
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        logo = os.path.join(sources, "logo.png")
        with open(logo, "rb") as f:
            whole = f.read()
        files = {
            "small.png": lambda p: edited(logo, p, {}, size=(100, 50)),
            "rgb.png": lambda p: edited(logo, p, {}, mode="RGB"),
            "bars.png": lambda p: edited(logo, p, {(5, 7): 255}),
            "edge.png": lambda p: edited(logo, p, {(200, 81): 17}),
            "notes.png": lambda p: write(p, b"a picture, one day"),
            "cut.png": lambda p: write(p, whole[:len(whole) // 2]),
        }
        good = b.status()["goodChanges"]
        for name, make in files.items():
            with self.subTest(name):
                path = os.path.join(folder, name)
                make(path)
                s = self.load(b, "logo", path)
                rule = self.kit_refusal(sources, folder, path)
                self.assertEqual(s["pictures"]["fault"].split("\n")[0], f"{name}: {rule}")
                self.assertIsNone(s["pictures"]["logo"])
                self.assertEqual(s["goodChanges"], good)
        # A font sheet of the logo's size.
        s = self.load(b, "font", logo)
        self.assertTrue(s["pictures"]["fault"].startswith(
            "logo.png: the picture is 320x110; the font sheet is 320x"), s["pictures"])
        self.assertIn("The preview keeps the pictures it had.", b.text("pictures-fault"))
        self.assertEqual(self.in_preview(b, lambda: Player(b.driver).status())["state"], "running")
        self.assertEqual(b.console_errors(), [])


if __name__ == "__main__":
    maker_test.main(__doc__)
