#!/usr/bin/env python3
"""The maker page's figures: what it and the player page weigh gzipped, how
long a changed message line takes to reach the preview, and how long building
INTRO.EXE in the page takes (medians of ROUNDS).

usage: bench_maker.py SITE_DIR [ROUNDS]"""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))
sys.path.insert(0, HERE)
import serve  # noqa: E402
from maker_test import Maker, Player, player_wait  # noqa: E402

# What each page loads; the maker's preview is the player page in a frame.
PLAYER = ["index.html", "page.css", "page.js", "page_controls.js", "page_sound.js", "intro.js",
          "intro.wasm", "sound_worklet.js", "resampler.js", "favicon.svg"]
# What the player page loads too when it plays a group's intro from a link.
LINKED = ["link.js", "page_link.js", "maker/maker.js", "maker/maker.wasm", "maker/rules.js"]
MAKER = ["link.js"] + ["maker/" + f for f in (
    "index.html", "maker.css", "maker.js", "maker.wasm", "maker_page.js", "downloads.js", "form.js",
    "group.js", "pictures.js", "preview.js", "release.js", "rules.js", "zip.js", "shipped/settings.txt",
    "shipped/messages.txt", "shipped/credits.txt", "shipped/song.txt")]


def gzipped(site, names):
    total = 0
    for name in names:
        path = os.path.join(site, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def sizes(site):
    player = gzipped(site, PLAYER)
    maker = gzipped(site, MAKER)
    print(f"player page: {player / 1000:.1f} KB gzipped (goal: under 120)")
    print(f"maker page: {maker / 1000:.1f} KB gzipped, {(maker + player) / 1000:.1f} KB with the "
          "player page of its preview (goal: at most 300)")
    print(f"player page with a link: {gzipped(site, PLAYER + LINKED) / 1000:.1f} KB gzipped")


def timings(site, rounds):
    server = serve.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    downloads = tempfile.mkdtemp(prefix="bench-maker-")
    b = Maker(f"http://127.0.0.1:{server.server_port}/maker/", downloads)
    try:
        b.wait("the maker", lambda s: s["state"] == "ready")
        b.driver.switch_to.frame(b.driver.find_element("css selector", "#preview-box iframe"))
        player_wait(b, "the player", lambda s: s["state"] == "ready")
        Player(b.driver).click("cover")
        b.driver.switch_to.default_content()
        latencies, builds = [], []
        line = b.line(1)
        for i in range(rounds):
            b.wait("a settled preview", lambda s: s["preview"]["settled"], 10)
            shown = b.status()["preview"]["shown"]
            line.send_keys("!" if i % 2 == 0 else "\b")
            s = b.wait("the changed line", lambda s: s["preview"]["shown"] > shown, 10)
            latencies.append(s["preview"]["latencyMs"])
            made = b.status()["exeBuilds"]
            b.click("get-exe")
            b.wait("INTRO.EXE", lambda s: s["exeBuilds"] > made, 10)
            builds.append(b.status()["buildMs"])
        print(f"changed line to the preview: median {statistics.median(latencies):.0f} ms of "
              f"{rounds} (min {min(latencies):.0f}, max {max(latencies):.0f}; goal: under 300)")
        print(f"building INTRO.EXE in the page: median {statistics.median(builds):.1f} ms of "
              f"{rounds} (goal: under 1000)")
    finally:
        b.close()
        server.shutdown()
        shutil.rmtree(downloads)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sizes(sys.argv[1])
    timings(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 10)
