#!/usr/bin/env bash
# A kit folder's song as the window plays it: introplay --kit under Xvfb,
# its sound through SDL's disk device, is introcap --kit's WAV of the same
# folder sample for sample (the chip's own samples both ways, so that every
# register write, at its time, is in what is compared).
# Usage: window_kit_sound_test.sh <introplay> <introcap> <kit folder> <scratch folder>
set -euo pipefail
introplay="$1"
introcap="$2"
kit="$3"
work="$4"
mkdir -p "$work"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/../host/xvfb.sh"
start_xvfb "$work/xvfb.log" 1024x768x24
trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
export DISPLAY="$XVFB_DISPLAY"
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../host/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

rm -f "$work/window.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/window.raw" \
  "$introplay" --kit "$kit" --seed 5 --raw-chip-output --report >"$work/window.out" 2>"$work/window.err" &
pid=$!
sleep 9
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "introplay --kit: exit status $status: $(cat "$work/window.err")"
rate=$(sed -n 's/^introplay: sound at \([0-9]*\) Hz.*/\1/p' "$work/window.err")
if [ "$rate" != 49716 ]; then
  echo "SKIP: SDL's disk device plays at ${rate:-no} Hz here, not the chip's rate"
  exit 77
fi
"$introcap" --kit "$kit" --seed 5 --max-seconds 12 --raw-chip-output --stdout "$work/capture.out" \
  --wav "$work/capture.wav" || true

/usr/bin/python3 - "$work/window.raw" "$work/capture.wav" <<'PY'
import sys
import numpy
played = numpy.fromfile(sys.argv[1], dtype="<i2")
song = numpy.fromfile(sys.argv[2], dtype="<i2", offset=44)
RATE = 49716
# What the device plays is the song with the device's own silence wherever
# the window fell behind (a loaded machine): the song's samples, in order,
# are what is left when every zero is taken out of both.
heard = played[played != 0]
wanted = song[song != 0]
if len(heard) < 5 * RATE:
    sys.exit(f"FAIL: the window played {len(heard)} samples that are not silence, fewer than 5 s")
length = min(len(heard), len(wanted))
differ = numpy.flatnonzero(heard[:length] != wanted[:length])
if len(differ):
    sys.exit(f"FAIL: the window's sound leaves introcap's after {differ[0] / RATE:.3f} s of it")
gaps = int(numpy.count_nonzero((played[1:] == 0) & (played[:-1] != 0)))
print(f"the window's sound is introcap's for {length / RATE:.2f} s, sample for sample "
      f"({len(played) - len(heard)} samples of silence in {gaps} places)")
PY
