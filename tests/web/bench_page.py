#!/usr/bin/env python3
"""Figures of the web page: its size as served and gzipped, the main thread's
time in the machine and the synth per second of intro (the page's own
performance.now figure) beside chromium's (its main thread's task time and the
CPU time of all its processes), and the time from the start click to the first
frame. Medians over rounds.

usage: bench_page.py SITE_DIR [--rounds N] [--seconds S]"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402  its browser and the page's server
from page_test import Browser, serve  # noqa: E402


DOWNLOADS = {"INTRO.EXE"}


def sizes(site):
    rows = []
    for name in sorted(os.listdir(site)):
        # Another page beside this one (the maker's folder) is not this page's.
        if os.path.isdir(os.path.join(site, name)):
            continue
        data = open(os.path.join(site, name), "rb").read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def chromium_cpu_seconds(driver_pid):
    """CPU time so far of the chromium that our chromedriver started (the browser,
    renderer, audio): only its own process tree, since other chromiums on the
    machine come and go and would make the difference meaningless."""
    tick = os.sysconf("SC_CLK_TCK")
    parent, cpu = {}, {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = open(f"/proc/{pid}/stat").read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        parent[int(pid)] = int(fields[1])
        cpu[int(pid)] = (int(fields[11]) + int(fields[12])) / tick
    total = 0
    for pid in cpu:
        p = pid
        while p > 1 and p != driver_pid:
            p = parent.get(p, 0)
        if p == driver_pid and pid != driver_pid:
            total += cpu[pid]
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
        driver_pid = b.driver.service.process.pid
        wall0, task0, cpu0 = time.monotonic(), task_seconds(b.driver), chromium_cpu_seconds(driver_pid)
        time.sleep(seconds)
        end = b.status()
        wall, task, cpu = (time.monotonic() - wall0, task_seconds(b.driver) - task0,
                           chromium_cpu_seconds(driver_pid) - cpu0)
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

    total = [0, 0]
    print("file                   bytes   gzipped")
    for name, raw, packed in sizes(args.site):
        # Offered for download beside the picture, not loaded with the page.
        offered = name in DOWNLOADS
        print(f"{name:20} {raw:8} {packed:9}{'   (a download)' if offered else ''}")
        if not offered:
            total[0] += raw
            total[1] += packed
    print(f"{'the page':20} {total[0]:8} {total[1]:9}   ({total[1] / 1024:.1f} KiB gzipped)")

    server = serve.make_server(args.site)
    import threading
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_port}/index.html?seed=0"
    rounds = [one_round(url, args.seconds) for _ in range(args.rounds)]
    server.shutdown()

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
