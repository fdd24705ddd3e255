#!/usr/bin/python3
"""Times songtool play --watch: from saving the song source to the first
register write of the new song, for ROUNDS saves (default 10), and prints each
and the median.

    scripts/bench/song-reload.py [--rounds N] [--songtool PATH] [--source SONG.txt]

Each round saves the source with its title changed and back in turn (any edit
costs the same: the whole source is packed again and put in), the way an editor
does (written and closed in place). The time runs
from just before the file is opened for writing to the moment songtool notes the
first register write the player makes after it put the new song in (both on the
system's monotonic clock), as songtool's --reload-log records it. The sound goes
to SDL's dummy driver, paced as a sound card would.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--songtool", default=os.path.join(ROOT, "build/tools/songpack/songtool"))
    parser.add_argument("--source", default=os.path.join(ROOT, "assets/song.txt"))
    args = parser.parse_args()
    with open(args.source) as f:
        original = f.read()
    marker = '\ntitle ""\n'
    if marker not in original:
        sys.exit('song-reload: the source has no line title ""')
    changed = original.replace(marker, '\ntitle "edited"\n', 1)
    with tempfile.TemporaryDirectory() as folder:
        song = os.path.join(folder, "song.txt")
        log = os.path.join(folder, "reload.log")
        with open(song, "w") as f:
            f.write(original)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        player = subprocess.Popen(
            [args.songtool, "play", song, "--watch", "--reload-log", log],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        try:
            time.sleep(1.0)
            figures = []
            for i in range(args.rounds):
                lines = count_lines(log)
                start = time.monotonic_ns()
                with open(song, "w") as f:
                    f.write(changed if i % 2 == 0 else original)
                deadline = time.monotonic() + 5
                while count_lines(log) == lines and time.monotonic() < deadline:
                    time.sleep(0.002)
                if count_lines(log) == lines:
                    sys.exit("song-reload: no reload noted within 5 s")
                with open(log) as f:
                    words = f.read().splitlines()[-1].split()
                noticed, swapped, first = int(words[1]), int(words[3]), int(words[5])
                figures.append(((noticed - start) / 1e6, (swapped - start) / 1e6,
                                (first - start) / 1e6))
                print(f"save {i + 1:2}: noticed {figures[-1][0]:6.1f} ms, song in "
                      f"{figures[-1][1]:6.1f} ms, first register write {figures[-1][2]:6.1f} ms")
                time.sleep(0.3)
        finally:
            player.stdin.write(b"q")
            player.stdin.close()
            player.wait(timeout=10)
    medians = [statistics.median(f[k] for f in figures) for k in range(3)]
    print(f"median of {len(figures)}: noticed {medians[0]:.1f} ms, song in {medians[1]:.1f} ms, "
          f"first register write {medians[2]:.1f} ms (goal: under 100 ms)")


def count_lines(path):
    try:
        with open(path) as f:
            return sum(1 for _ in f)
    except FileNotFoundError:
        return 0


if __name__ == "__main__":
    main()
