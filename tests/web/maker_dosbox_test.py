#!/usr/bin/env python3
"""The INTRO.EXE the maker page writes, run in DOSBox by tests/dos's harness
(intro_test.py) against introcap on the folder of sources the page gives.

usage: maker_dosbox_test.py SITE_DIR TOOLS_JSON [unittest options]
(TOOLS_JSON as for maker_test.py, with "intro_test", "veccheck" and
"font_colours"). Exits 77 (skipped) without chromium; the test is skipped
without DOSBox."""
import os
import subprocess
import sys

import maker_test
from maker_test import MakerCase


class PageExeInDosbox(MakerCase):
    def test_the_pages_intro_exe_runs_in_dosbox_as_introcap_runs_its_folder(self):
        b, folder = self.open()
        self.fill_for_a_new_group(b)
        sources = self.sources_folder(b, folder)
        b.click("get-exe")
        exe = b.downloaded("INTRO.EXE")  # the harness runs it by this name
        self.assertEqual(b.console_errors(), [])
        b.close()  # DOSBox has the machine to itself
        tools = maker_test.TOOLS
        ran = subprocess.run([sys.executable, tools["intro_test"], "--intro", exe, "--kit", sources,
                              "--veccheck", tools["veccheck"], "--introcap", tools["introcap"],
                              "--font-colours", tools["font_colours"],
                              "--work", os.path.join(folder, "dosbox")],
                             capture_output=True, text=True, timeout=280, check=False)
        if ran.returncode == 77:
            self.skipTest(ran.stdout.strip() or "no DOSBox")
        self.assertEqual(ran.returncode, 0, (ran.stdout + ran.stderr)[-3000:])


if __name__ == "__main__":
    maker_test.main(__doc__)
