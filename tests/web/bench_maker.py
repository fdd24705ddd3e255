#!/usr/bin/env python3
"""The maker page's figures: what it and the player page weigh gzipped, how
long a changed message line takes to reach the preview, and how long building
INTRO.EXE in the page takes (medians of ROUNDS).

usage: bench_maker.py SITE_DIR [ROUNDS]"""
import gzip
import os
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))
sys.path.insert(0, HERE)
import serve  # noqa: E402
from page_test import Browser  # noqa: E402

# What each page loads; the maker's preview is the player page in a frame.
PLAYER = ["index.html", "page.css", "page.js", "page_controls.js", "intro.js", "intro.wasm",
          "sound_worklet.js", "resampler.js", "favicon.svg", "link.js"]
MAKER = ["maker/" + f for f in ("index.html", "maker.css", "maker.js", "maker.wasm", "maker_page.js",
                                "form.js", "group.js", "release.js", "rules.js", "zip.js",
                                "preview.js")]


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


def timings(site, rounds):
    server = serve.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    b = Browser(f"http://127.0.0.1:{server.server_port}/maker/")
    try:
        b.wait("the maker", lambda s: b.driver.execute_script(
            "return window.maker && window.maker.status.state") == "ready")
        preview = b.driver.execute_script("return window.maker.status.preview")
        if preview is None:
            print("preview: not in this build")
            return
        b.driver.execute_script("document.querySelector('#preview-box iframe')"
                                ".contentDocument.getElementById('cover').click()")
        latencies, builds = [], []
        line = b.driver.find_elements("css selector", "#lines input")[0]
        for i in range(rounds):
            before = b.driver.execute_script("return window.maker.status.preview.shown")
            line.send_keys("!" if i % 2 == 0 else "\b")
            end = time.monotonic() + 10
            while True:
                s = b.driver.execute_script("return window.maker.status.preview")
                if s["shown"] > before and s["latencyMs"] is not None:
                    latencies.append(s["latencyMs"])
                    break
                if time.monotonic() > end:
                    raise AssertionError(f"no new preview: {s}")
                time.sleep(0.02)
            builds.append(b.driver.execute_script("return window.maker.status.buildMs"))
        print(f"changed line to the preview: median {statistics.median(latencies):.0f} ms of "
              f"{rounds} (min {min(latencies):.0f}, max {max(latencies):.0f}; goal: under 300)")
        print(f"building INTRO.EXE in the page: median {statistics.median(builds):.1f} ms of "
              f"{rounds} (goal: under 1000)")
    finally:
        b.close()
        server.shutdown()


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sizes(sys.argv[1])
    timings(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 10)
