#!/usr/bin/env python3
"""Figures of the web page: its size gzipped, counting the files the server was
asked for while a viewer watched our intro (and, apart, what a group's link
loads besides), the main thread's time in the machine and the synth per second
of intro (the page's own performance.now figure) beside chromium's (its main
thread's task time and the CPU time of all its processes), and the time from
the start click to the first frame. Medians over rounds.

usage: bench_page.py SITE_DIR [--rounds N] [--seconds S]"""
import argparse
import gzip
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402  its browser and the page's server
from page_test import Browser, serve  # noqa: E402


class Fetched:
    """The files of the folder that the page's server was asked for."""

    def __init__(self):
        self.names = set()
        self.lock = threading.Lock()
        resolve = serve.Handler.resolve
        fetched = self

        def recording(handler):
            status, path = resolve(handler)
            if status == 200:
                with fetched.lock:
                    fetched.names.add(os.path.relpath(path, handler.server.root))
            return status, path
        serve.Handler.resolve = recording

    def take(self):
        with self.lock:
            names, self.names = self.names, set()
        return names


def gzipped_size(site, name):
    with open(os.path.join(site, name), "rb") as f:
        data = f.read()
    return len(data), len(gzip.compress(data, 9))


def print_sizes(site, title, names):
    print(f"{title}\n  file                          bytes   gzipped")
    total = [0, 0]
    for name in sorted(names):
        raw, packed = gzipped_size(site, name)
        print(f"  {name:26} {raw:8} {packed:9}")
        total[0] += raw
        total[1] += packed
    print(f"  {'together':26} {total[0]:8} {total[1]:9}   ({total[1] / 1024:.1f} KiB gzipped)")
    return total[1]


def first_frame_of_a_link(url):
    b = Browser(url)
    try:
        b.wait("the module", lambda s: s["state"] == "ready", 60)
        end = time.monotonic() + 60
        while not b.driver.execute_script("return typeof makerRules === 'object'"):
            if time.monotonic() > end:
                raise AssertionError("the link's scripts did not load")
            time.sleep(0.05)
        time.sleep(2)  # the sources checked and packed
        b.click("cover")
        b.wait("the first frame", lambda s: s["pictures"] > 0, 60)
    finally:
        b.close()


def chromium_cpu_seconds(driver):
    """CPU time so far of the bench's own chromium: every process under its
    chromedriver (the browser, renderer, audio), not another test's."""
    tick = os.sysconf("SC_CLK_TCK")
    stats = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        stats[int(pid)] = (int(fields[1]), (int(fields[11]) + int(fields[12])) / tick)
    ours, total = {driver.service.process.pid}, 0
    grew = True
    while grew:
        grew = False
        for pid, (parent, _) in stats.items():
            if parent in ours and pid not in ours:
                ours.add(pid)
                grew = True
    for pid in ours - {driver.service.process.pid}:
        total += stats[pid][1] if pid in stats else 0
    return total


def task_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def one_round(url, seconds):
    b = Browser(url)
    try:
        b.driver.execute_cdp_cmd("Performance.enable", {})
        b.wait("the module", lambda s: s["state"] == "ready")
        b.click("cover")
        first = b.wait("the first frame", lambda s: s["clickToFirstFrameMs"] is not None)
        # Past the start, where the page compiles and the sound starts.
        start = b.wait("two seconds of intro", lambda s: s["virtualSeconds"] >= 2)
        wall0, task0, cpu0 = time.monotonic(), task_seconds(b.driver), chromium_cpu_seconds(b.driver)
        time.sleep(seconds)
        end = b.status()
        wall, task, cpu = (time.monotonic() - wall0, task_seconds(b.driver) - task0,
                           chromium_cpu_seconds(b.driver) - cpu0)
        intro_seconds = end["virtualSeconds"] - start["virtualSeconds"]
        return {
            "first_frame_ms": first["clickToFirstFrameMs"],
            "machine_pct": 100 * (end["machineMs"] - start["machineMs"]) / 1000 / intro_seconds,
            "main_thread_pct": 100 * task / wall,
            "chromium_pct": 100 * cpu / wall,
            "longest_wake_ms": end["longestWakeMs"],
            "mean_wake_ms": (end["machineMs"] - start["machineMs"]) / (end["wakes"] - start["wakes"]),
            "wakes_per_second": (end["wakes"] - start["wakes"]) / wall,
            "underruns": end["underruns"],
            "pace": intro_seconds / wall,
        }
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()

    fetched = Fetched()
    server = serve.make_server(args.site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_port}/index.html"
    rounds = [one_round(base + "?seed=0", args.seconds) for _ in range(args.rounds)]
    watched = fetched.take()
    linked = set()
    if os.path.isdir(os.path.join(args.site, "maker", "shipped")):
        first_frame_of_a_link(base + page_test.link_to_sources(page_test.shipped_sources(args.site)))
        linked = fetched.take() - watched
    server.shutdown()

    page = print_sizes(args.site, "Loaded to watch our intro:", watched)
    if linked:
        extra = print_sizes(args.site, "Loaded besides for a group's link:", linked)
        print(f"  a group's link in all: {(page + extra) / 1024:.1f} KiB gzipped")
    unloaded = {n for n in os.listdir(args.site) if os.path.isfile(os.path.join(args.site, n))}
    unloaded -= watched | linked
    print(f"Not loaded by either: {', '.join(sorted(unloaded)) or 'nothing'}")
    print(f"\n{args.rounds} rounds of {args.seconds:g} s of intro each; medians:")
    labels = [
        ("machine_pct", "machine + synth, in the page (% of a core)"),
        ("main_thread_pct", "chromium: the page's main thread busy (%)"),
        ("chromium_pct", "chromium: all its processes (% of a core)"),
        ("first_frame_ms", "click to first frame (ms)"),
        ("mean_wake_ms", "one wake of the machine, on average (ms)"),
        ("wakes_per_second", "wakes a second"),
        ("longest_wake_ms", "longest single wake of the machine (ms)"),
        ("underruns", "sound underruns"),
        ("pace", "seconds of intro per second"),
    ]
    for key, label in labels:
        values = [r[key] for r in rounds]
        print(f"  {label:46} {statistics.median(values):8.2f}   ({', '.join(f'{v:.2f}' for v in values)})")


if __name__ == "__main__":
    if not page_test.find_driver():
        sys.exit("bench_page.py: no chromedriver")
    main()
