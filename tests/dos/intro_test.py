#!/usr/bin/env python3
"""INTRO.EXE in DOSBox, run the way a person runs it, against introcap.

DOSBox (under Xvfb, keys from xdotool) runs VECCHECK, then INTRO.EXE twice with
standard output redirected, then VECCHECK again. For each run the harness arms
DOSBox's OPL capture before the intro starts, waits until the intro stands in
its main loop, takes DOSBox's screenshot, stops the capture and holds Escape.

Checked against introcap (the same intro on the emulated PC), for both runs:
- the redirected output is exactly introcap's: two lines, each ending CR LF;
- the exit code is 0;
- the screenshot equals introcap's frame pixel for pixel (RGB through the DAC)
  on rows 0-83 and 168-199; rows 84-167, the text band, hold only colour 2's
  colour and the colours of the font sheet;
- the OPL writes that DOSBox captured are introcap's register writes, from the
  first key-on on, as far as both reach, less what DOSBox's capture leaves out
  (noted below);
and VECCHECK finds INT 8 and INT 9 as they were before the first run.

usage: intro_test.py --intro INTRO.EXE --veccheck VECCHECK.EXE --introcap introcap
                     --font-colours dos_font_colours --work DIR [--kit DIR]
--kit: INTRO.EXE is a kit folder's (introkit build DIR --exe); introcap runs the
same folder, and the text band's colours are its font sheet's in its palette.
"""
import argparse
import collections
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
import dosbox_session as dosbox  # noqa: E402

# ---- what DOSBox's DRO capture leaves out (found by trying, DOSBox 0.74-3) --------
# A test program wrote every register 01h-FFh, repeated values, timer registers and
# key-ons with the capture armed; the DRO held:
# - nothing before the first key-on (a write to B0h-B8h with bit 5 set); in its place
#   a dump of DOSBox's register cache (registers never written hold garbage), without
#   B0h-B8h, then the key-on write itself;
# - only registers of the chip's map: 01h, 05h, 08h, BDh, the operator registers
#   20h-95h and E0h-F5h at offsets 0-5, 8-13 and 16-21 of each group, A0h-A8h,
#   B0h-B8h, C0h-C8h. Not the timer registers 02h-04h, nor registers that do not
#   exist (06h-07h, 09h-1Fh, 26h-27h, ..., F6h-FFh);
# - no write of a value that the register already holds in DOSBox's cache (which
#   keeps every write, captured or not, across programs of one DOSBox session).
# The intro's reset writes every register 01h-FFh before the first key-on, so the
# cache that decides the last point is known exactly from introcap's log.
DOSBOX_DRO_OPERATOR_OFFSETS = set(range(0, 6)) | set(range(8, 14)) | set(range(16, 22))


def dro_records(register):
    if register in (0x01, 0x05, 0x08, 0xBD):
        return True
    if 0xA0 <= register <= 0xA8 or 0xB0 <= register <= 0xB8 or 0xC0 <= register <= 0xC8:
        return True
    return (register & 0xE0) in (0x20, 0x40, 0x60, 0x80, 0xE0) and (register & 0x1F) in DOSBOX_DRO_OPERATOR_OFFSETS


def is_key_on(register, value):
    return 0xB0 <= register <= 0xB8 and value & 0x20


def expected_dro_writes(oplog):
    """introcap's writes as DOSBox's capture records them: from the first key-on on."""
    cache = {}
    recorded = None
    for register, value in oplog:
        if recorded is None and is_key_on(register, value):
            recorded = []
        if recorded is not None and dro_records(register) and cache.get(register) != value:
            recorded.append((register, value))
        cache[register] = value
    return recorded or []


def captured_writes(events):
    """The writes of a DOSBox DRO after its register dump, which ends just before the
    first key-on."""
    writes = [(e[1], e[2]) for e in events if e[0] == "write"]
    for i, (register, value) in enumerate(writes):
        if is_key_on(register, value):
            return writes[i:]
    return []


def read_oplog(path):
    writes = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if len(fields) != 3:
                raise dosbox.Failure(f"{path}:{number}: not '<time> <register> <value>': {line!r}")
            writes.append((int(fields[1], 16), int(fields[2], 16)))
    return writes


def compare_opl(name, dro_path, expected, problems):
    got = captured_writes(dosbox.read_dro(dro_path))
    high = [w for w in got if w[0] >= 0x100]
    if high:
        problems.append(f"{name}: writes to the OPL3's second bank: {high[:5]}")
    n = min(len(got), len(expected))
    # Not a vacuous comparison: the capture spans seconds of music, so both sides
    # reach well past the first notes.
    if n < 20 or sum(1 for w in expected[:n] if is_key_on(*w)) < 2:
        problems.append(f"{name}: only {len(got)} captured and {len(expected)} expected writes to compare")
        return
    for i in range(n):
        if got[i] != expected[i]:
            show = lambda ws: " ".join(f"{r:02X}={v:02X}" for r, v in ws)
            problems.append(f"{name}: write {i} differs: DOSBox {show(got[i:i + 6])}, introcap {show(expected[i:i + 6])}"
                            f" (after {show(expected[max(0, i - 6):i])})")
            return
    print(f"{name}: {n} OPL writes from the first key-on match ({len(got)} captured, {len(expected)} from introcap)")


# ---- the screen -------------------------------------------------------------------

TEXT_BAND = range(84, 168)


def frame_differences(shot, reference):
    return [(x, y) for y in range(200) if y not in TEXT_BAND for x in range(320) if shot[y][x] != reference[y][x]]


def band_colour(reference):
    """Colour 2's colour as introcap shows it: the commonest colour of the text band."""
    counts = collections.Counter(p for y in TEXT_BAND for p in reference[y])
    return counts.most_common(1)[0][0]


def compare_screen(name, shot, reference, font_colours, workdir, problems):
    if len(shot) != 200 or any(len(row) != 320 for row in shot):
        problems.append(f"{name}: screenshot is not 320 x 200")
        return
    wrong = frame_differences(shot, reference)
    allowed = font_colours | {band_colour(reference)}
    strays = [(x, y, shot[y][x]) for y in TEXT_BAND for x in range(320) if shot[y][x] not in allowed]
    if wrong or strays:
        dosbox.write_ppm(os.path.join(workdir, f"{name}-dosbox.ppm"), shot)
        dosbox.write_ppm(os.path.join(workdir, f"{name}-introcap.ppm"), reference)
    if wrong:
        problems.append(f"{name}: {len(wrong)} pixels of the logo and bar rows differ from introcap, "
                        f"first at {wrong[0]}: {shot[wrong[0][1]][wrong[0][0]]} vs "
                        f"{reference[wrong[0][1]][wrong[0][0]]}")
    if strays:
        problems.append(f"{name}: {len(strays)} text band pixels in colours neither of the band nor of the "
                        f"font, first {strays[0]}")
    if not wrong and not strays:
        print(f"{name}: screenshot matches introcap's frame")


# ---- the run ----------------------------------------------------------------------

def autoexec():
    lines = ["VECCHECK > VEC1.TXT"]
    for run in (1, 2):
        lines += ["pause", f"INTRO > OUT{run}.TXT",
                  f"if errorlevel 2 goto many{run}", f"if errorlevel 1 goto one{run}",
                  f"echo 0 > EXIT{run}.TXT", f"goto done{run}",
                  f":one{run}", f"echo 1 > EXIT{run}.TXT", f"goto done{run}",
                  f":many{run}", f"echo 2 or more > EXIT{run}.TXT", f":done{run}"]
    return lines + ["VECCHECK > VEC2.TXT", "exit"]


def run_intro(session, run, reference, font_colours, problems):
    """One run of INTRO.EXE, started from the 'pause' before it."""
    name = f"run {run}"
    armed = "Preparing to capture Raw OPL"
    stopped = "Stopped Raw OPL capturing"
    # The batch file needs a moment from the end of the last run to its 'pause':
    # keys sent before it gets there reach DOS (a lost capture key ends the pause).
    time.sleep(2)
    session.toggle_opl_capture()
    dosbox.wait_for("the OPL capture to be armed", lambda: session.log_count(armed) == run, 10,
                    process=session.dosbox)
    session.xdotool("key", "space")  # ends the 'pause': the intro starts
    started = time.monotonic()

    # In the main loop the logo and the bars stand still: wait for them, then give
    # the text band's fade time to end before the screenshot that is checked.
    def logo_and_bars_stand():
        shot = session.screenshot()
        return len(shot) == 200 and not frame_differences(shot, reference)
    try:
        dosbox.wait_for("the logo and the bars to match introcap's frame", logo_and_bars_stand, 30, poll=0.5,
                        process=session.dosbox)
    except dosbox.Failure as failure:
        problems.append(f"{name}: {failure}")
    time.sleep(1.5)
    compare_screen(name, session.screenshot(), reference, font_colours, session.workdir, problems)
    print(f"{name}: main loop reached after about {time.monotonic() - started:.1f} s")

    session.toggle_opl_capture()
    dosbox.wait_for("the OPL capture to stop", lambda: session.log_count(stopped) == run, 10, process=session.dosbox)
    # Held, not tapped: the intro looks at its Escape flag between transitions'
    # glyphs and at the end of each pass, and the release clears the flag.
    session.xdotool("keydown", "Escape")
    time.sleep(1.5)
    session.xdotool("keyup", "Escape")
    dosbox.wait_for(f"INTRO.EXE to end ({name})", lambda: session.read_drive_file(f"EXIT{run}.TXT"), 30,
                    process=session.dosbox)


def reference_run(arguments, workdir):
    """introcap: a frame of the main loop, its standard output and its OPL writes."""
    folder = os.path.join(workdir, "introcap")
    os.makedirs(folder, exist_ok=True)
    frame = 700
    kit = ["--kit", arguments.kit] if arguments.kit else []
    command = [arguments.introcap, *kit, "--seed", "1", "--key", "at 12s hold Escape 1s", "--max-seconds", "60",
               "--frames", str(frame), "--png-dir", folder,
               "--stdout", os.path.join(folder, "stdout.txt"), "--oplog", os.path.join(folder, "opl.log")]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise dosbox.Failure(f"introcap failed (code {result.returncode}): {' '.join(command)}\n{result.stderr}")
    screen = dosbox.read_png(os.path.join(folder, f"frame-{frame:05d}.png"))
    with open(os.path.join(folder, "stdout.txt"), "rb") as f:
        output = f.read()
    return screen, output, expected_dro_writes(read_oplog(os.path.join(folder, "opl.log")))


def font_colours(tool, kit):
    """The colours of the font sheet's pixels, as the DAC shows them from the palette
    (the kit folder's, if one is given)."""
    result = subprocess.run([tool] + ([kit] if kit else []), capture_output=True, text=True, check=True)
    return {tuple(int(c) for c in line.split()) for line in result.stdout.splitlines()}


def check_output(name, output, expected, problems):
    lines = output.split(b"\r\n")
    if output != expected:
        problems.append(f"{name}: standard output {output!r}, introcap printed {expected!r}")
    elif len(lines) != 3 or lines[2] != b"" or not all(lines[:2]) or any(b"\n" in l or b"\r" in l for l in lines):
        problems.append(f"{name}: standard output is not two lines each ending CR LF: {output!r}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--intro", "--veccheck", "--introcap", "--font-colours", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--kit")
    arguments = parser.parse_args()
    began = time.monotonic()
    screen, expected_output, expected_opl = reference_run(arguments, arguments.work)
    colours = font_colours(arguments.font_colours, arguments.kit)

    session = dosbox.Session(os.path.join(arguments.work, "dosbox"), [arguments.intro, arguments.veccheck],
                             autoexec(), window=True)
    problems = []
    session.start()
    try:
        dosbox.wait_for("VECCHECK's first report", lambda: (session.read_drive_file("VEC1.TXT") or b"").count(b"\n") == 2,
                        20, process=session.dosbox)
        for run in (1, 2):
            run_intro(session, run, screen, colours, problems)
        session.wait_exit(30)
    finally:
        session.stop()

    for run in (1, 2):
        name = f"run {run}"
        check_output(name, session.read_drive_file(f"OUT{run}.TXT") or b"", expected_output, problems)
        code = (session.read_drive_file(f"EXIT{run}.TXT") or b"").decode().strip()
        if code != "0":
            problems.append(f"{name}: exit code {code}, not 0")
        dros = session.captured(".dro")
        if len(dros) >= run:
            compare_opl(name, dros[run - 1], expected_opl, problems)
        else:
            problems.append(f"{name}: DOSBox wrote no OPL capture")
    before, after = session.read_drive_file("VEC1.TXT"), session.read_drive_file("VEC2.TXT")
    if not before or before.count(b"INT 0") != 2 or before != after:
        problems.append(f"INT 8 and INT 9 before the first run {before!r}, after the second {after!r}")
    else:
        print("VECCHECK: INT 8 and INT 9 as before: " + "; ".join(before.decode().split("\r\n")[:2]))

    for problem in problems:
        print(f"FAIL: {problem}")
    print(f"took {time.monotonic() - began:.0f} s; DOSBox's files are in {session.workdir}")
    print("1 passed, 0 failed" if not problems else "0 passed, 1 failed")
    return 1 if problems else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except dosbox.Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
