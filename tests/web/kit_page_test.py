#!/usr/bin/env python3
"""A group's own player page as `introkit build DIR --web OUTDIR` writes it,
in a real browser (Debian's chromium, headless, as page_test.py drives the
player page), served alone by the page's own server.

usage: kit_page_test.py INTROKIT INTROCAP [unittest options]
INTROKIT must find the player page's files (a build tree's build/web).
Exits 77 (skipped) when chromium, its driver or selenium is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))
sys.path.insert(0, HERE)
import serve  # noqa: E402

from page_test import Browser, find_driver  # noqa: E402  (exits 77 without selenium)
import maker_test  # noqa: E402  (introcap's frame of a folder, the canvas at a retrace)
from maker_test import canvas_at, differing, introcap_frame  # noqa: E402

INTROKIT = None


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, check=False, **kwargs)


class GroupsPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kit-page-test-")
        cls.folder = os.path.join(cls.work, "nightfall")
        cls.page = os.path.join(cls.work, "page")
        cls.exe = os.path.join(cls.work, "NF.EXE")
        made = run(INTROKIT, "new", cls.folder, "--name", "NIGHTFALL", "--tagline", "PRESENTS",
                   "--colours", "sunset")
        assert made.returncode == 0, made.stderr
        # No compiler (nor anything else) on the PATH.
        built = run(INTROKIT, "build", cls.folder, "--web", cls.page, "--exe", cls.exe,
                    env={"PATH": "/nonexistent"})
        assert built.returncode == 0, built.stderr
        cls.server = serve.make_server(cls.page)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_port}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        shutil.rmtree(cls.work)

    def test_the_page_plays_the_groups_intro_under_its_name(self):
        player = Browser(self.base + "index.html?seed=0")
        self.addCleanup(player.close)
        self.assertEqual(player.driver.title, "NIGHTFALL intro")
        player.wait("the player", lambda s: s["state"] == "ready")
        self.assertEqual(player.text("name"), "NIGHTFALL")
        # The page's download is the group's INTRO.EXE, as introkit writes it.
        link = player.driver.find_element("id", "download").get_attribute("href")
        with urllib.request.urlopen(link) as r, open(self.exe, "rb") as f:
            self.assertEqual(r.read(), f.read())
        player.click("cover")
        retrace, shown = canvas_at(player, 441)
        expected = introcap_frame(self.folder, retrace, self.work)
        self.assertEqual(differing(shown, expected), 0, f"the group's page at retrace {retrace}")
        self.assertEqual(player.console_errors(), [])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    INTROKIT = sys.argv[1]
    maker_test.TOOLS = {"introcap": sys.argv[2]}
    if not find_driver() or not shutil.which("chromium"):
        print("skipped: no chromium or chromedriver")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
