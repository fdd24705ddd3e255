#!/usr/bin/env bash
# The window program as a person runs it: a real SDL2 window on an X server
# (Xvfb), Escape typed with xdotool, and the window asked to close (SIGINT,
# which SDL turns into the same quit event a window manager's close sends).
# Usage: window_test.sh <intro program> <scratch folder>
set -euo pipefail
intro="$1"
work="$2"
capture="$(dirname "$intro")/introcap"
fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
mkdir -p "$work"
for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work/xvfb.log" 1280x1024x24
xvfb=$XVFB_PID
lostServer=""
trap 'kill $xvfb $lostServer 2>/dev/null || true' EXIT
export DISPLAY="$XVFB_DISPLAY"

# No sound card here: SDL's dummy device plays into nothing at the real rate.
export SDL_AUDIODRIVER=dummy
# In a sanitizer build: SDL talks to D-Bus and leaves libdbus's global state
# for dbus_shutdown(), which only a program that owns every D-Bus user may call.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() { echo "FAIL: $*"; exit 1; }

# 1. Escape ends the intro through its exit sequence.
"$intro" --seed 5 >"$work/escape.out" 2>"$work/escape.err" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "BROVEN" | head -n 1)
sleep 5  # the logo and the bars are up after 3.4 s
import -window root "$work/window.png"
# Three times the 4:3 picture of a VGA monitor.
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$size" = "960x720" ] || fail "the window is $size, not 960x720"
# Resized to a wide shape, the 4:3 picture stands in the middle between black bars.
xdotool windowsize "$window" 1000 500
sleep 1
import -window "$window" "$work/wide.png"
wide=$(identify -format %wx%h "$work/wide.png")
[ "$wide" = "1000x500" ] || fail "the resized window is $wide, not 1000x500"
left=$(convert "$work/wide.png" -crop 160x500+0+0 +repage -format %k info:)
right=$(convert "$work/wide.png" -crop 160x500+840+0 +repage -format %k info:)
middle=$(convert "$work/wide.png" -crop 660x500+170+0 +repage -format %k info:)
[ "$left" -eq 1 ] && [ "$right" -eq 1 ] || fail "the bars beside the picture are not plain ($left, $right colours)"
[ "$middle" -gt 16 ] || fail "the resized picture shows only $middle colours"
xdotool mousemove --window "$window" 50 50
# Held a moment, as a person presses it: the intro follows the last key event,
# so a release before it looks would be a press it never sees.
xdotool keydown Escape
sleep 1
xdotool keyup Escape
# The exit sequence takes 4.1 s; then the window shows the DOS screen the
# intro left, with the credit lines where introcap's frame of it has them,
# and waits for a key.
sleep 5
kill -0 $pid 2>/dev/null || fail "the window closed at the intro's end: $(cat "$work/escape.err")"
import -window "$window" "$work/end.png"
/usr/bin/python3 - "$work/end.png" "$fixtures/credits-screen.png" <<'PY' || fail "the end screen is not the credits screen"
import sys
from PIL import Image
def inked(path, window):
    # The 80x25 cells that hold ink, the 4:3 picture amid the window brought
    # to the text screen's size.
    grey = Image.open(path).convert("L")
    w, h = grey.size if window else (4, 3)
    pw, ph = (h * 4 // 3, h) if w * 3 > h * 4 else (w, w * 3 // 4)
    box = ((w - pw) // 2, (h - ph) // 2, (w - pw) // 2 + pw, (h - ph) // 2 + ph)
    if window:
        grey = grey.crop(box).resize((720, 400), Image.BOX)
    cells = set()
    for y in range(400):
        for x in range(720):
            if grey.getpixel((x, y)) > 40:
                cells.add((x // 9, y // 16))
    return cells - {(4, 3)}  # the cursor's cell, whichever phase it was in
shown, wanted = inked(sys.argv[1], True), inked(sys.argv[2], False)
print("end screen: %d cells inked, %d wanted, %d differ" % (len(shown), len(wanted), len(shown ^ wanted)))
sys.exit(0 if shown == wanted and len(wanted) > 50 else 1)
PY
xdotool key --window "$window" space
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape: $(cat "$work/escape.err")"
lines=$(tr -d '\r' <"$work/escape.out" | awk '{ print length($0) }' | paste -sd' ')
[ "$lines" = "38 35" ] || fail "credit lines of lengths '$lines', wanted '38 35'"

# 1b. With --exit-at-end the program ends with the intro, as scripts want.
"$intro" --seed 5 --exit-at-end >"$work/atend.out" 2>"$work/atend.err" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "BROVEN" | head -n 1)
sleep 5
xdotool mousemove --window "$window" 50 50
xdotool keydown Escape
sleep 1
xdotool keyup Escape
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "--exit-at-end: still running 10 s after Escape"
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "--exit-at-end: exit status $status: $(cat "$work/atend.err")"
[ "$(tr -d '\r' <"$work/atend.out" | wc -l)" -eq 2 ] || fail "--exit-at-end: $(cat "$work/atend.out")"
# The screenshot shows the picture: many colours, not a black window.
colours=$(convert "$work/window.png" -format %k info:)
[ "$colours" -gt 16 ] || fail "the window showed only $colours colours"

# 2. Closing the window ends it the same way.
"$intro" --seed 6 >"$work/close.out" 2>"$work/close.err" &
pid=$!
xdotool search --sync --onlyvisible --name "BROVEN" >/dev/null
sleep 2
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after closing: $(cat "$work/close.err")"
lines=$(tr -d '\r' <"$work/close.out" | awk '{ print length($0) }' | paste -sd' ')
[ "$lines" = "38 35" ] || fail "after closing, credit lines of lengths '$lines'"

# 3. Without a display it says so in one line and exits 5.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$intro" >/dev/null 2>"$work/nodisplay.err" || status=$?
[ "$status" -eq 5 ] || fail "without a display the exit status was $status"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display it said: $(cat "$work/nodisplay.err")"
grep -q "no display" "$work/nodisplay.err" || fail "the message was: $(cat "$work/nodisplay.err")"

# 4. Credit lines that cannot be written (the reader of the pipe has gone) are
# an error: exit 6 (an output could not be written), with the reason.
"$intro" --seed 7 > >(true) 2>"$work/pipe.err" &
pid=$!
xdotool search --sync --onlyvisible --name "BROVEN" >/dev/null
sleep 1
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 6 ] || fail "credit lines into a closed pipe: exit status $status"
grep -q "cannot write the standard output: Broken pipe" "$work/pipe.err" ||
  fail "credit lines into a closed pipe: $(cat "$work/pipe.err")"

# 5. SDL's GPU renderer, asked for by name, shows the same picture (here it
# runs on Mesa's software GL, where there is one). Under a leak checker Mesa
# reports a few hundred bytes from a driver it has unloaded, past naming or
# suppressing: leaks are checked in the cases above, on the same code but GL.
LSAN_OPTIONS="$LSAN_OPTIONS:detect_leaks=0" "$intro" --seed 5 --renderer gpu --report >"$work/gpu.out" 2>"$work/gpu.err" &
pid=$!
if window=$(timeout 10 xdotool search --sync --onlyvisible --name "BROVEN" | head -n 1); then
  sleep 5
  import -window "$window" "$work/gpu.png"
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  [ "$status" -eq 0 ] || fail "GPU renderer: exit status $status: $(cat "$work/gpu.err")"
  colours=$(convert "$work/gpu.png" -format %k info:)
  [ "$colours" -gt 16 ] || fail "the GPU renderer showed only $colours colours"
  grep -q "presenter opengl" "$work/gpu.err" || fail "GPU renderer: $(cat "$work/gpu.err")"
  gpu="and the GPU renderer"
else
  status=0
  wait $pid || status=$?
  [ "$status" -eq 5 ] || fail "no GPU renderer, yet exit status $status: $(cat "$work/gpu.err")"
  gpu="(no GL here: the GPU renderer refused with exit 5)"
fi

# 6. What the window plays, through SDL's disk device: the card's output stage
# takes the chip's DC offset away; --raw-chip-output keeps it.
for mode in card raw; do
  extra=""
  [ "$mode" = raw ] && extra="--raw-chip-output"
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$mode.raw" "$intro" --seed 5 --report $extra \
    >"$work/$mode.out" 2>"$work/$mode.err" &
  pid=$!
  sleep 7
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  [ "$status" -eq 0 ] || fail "sound to disk ($mode): exit status $status: $(cat "$work/$mode.err")"
  rate=$(sed -n 's/^introplay: sound at \([0-9]*\) Hz.*/\1/p' "$work/$mode.err")
  # The first picture's delay from the start, not a clock's reading.
  first=$(sed -n 's/^introplay: first picture \([0-9.]*\) ms after the start$/\1/p' "$work/$mode.err")
  awk -v ms="$first" 'BEGIN { exit !(ms > 0 && ms < 5000) }' ||
    fail "the first picture's delay: $(grep "first picture" "$work/$mode.err")"
  [ -n "$rate" ] || fail "sound to disk ($mode): $(cat "$work/$mode.err")"
  mean=$(python3 - "$work/$mode.raw" "$rate" <<'PY'
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
rate = int(sys.argv[2])
part = samples[2 * rate:5 * rate]  # the song, past the output stage's settling
print(round(sum(part) / len(part)) if len(part) == 3 * rate and max(map(abs, part)) > 1000 else "silent")
PY
)
  case $mode in
    card) [ "$mean" != silent ] && [ "${mean#-}" -lt 100 ] || fail "the card's output has a mean of $mean" ;;
    raw) [ "$mean" != silent ] && [ "$mean" -gt 400 ] || fail "the chip's raw output has a mean of $mean" ;;
  esac
done

# 7. The end of the window's sound, closed mid-song: the song as introcap
# records it, sample for sample, to the moment of the close, then the card's
# next 5 ms faded out to silence, as every host ends its sound; nothing cut.
if [ "$rate" = 49716 ]; then
  "$capture" --seed 5 --max-seconds 12 --stdout "$work/capture.out" --wav "$work/capture.wav" || true
  /usr/bin/python3 - "$work/card.raw" "$work/capture.wav" <<'PY' || fail "the sound's end is not the song faded out"
import math, sys
import numpy
played = numpy.fromfile(sys.argv[1], dtype="<i2").astype(numpy.int64)
song = numpy.fromfile(sys.argv[2], dtype="<i2", offset=44).astype(numpy.int64)
FADE = 250
loud = numpy.flatnonzero(played != 0)
end = loud[-1] + 1  # past the last sample that is not silence
start = end - FADE - 2000  # 40 ms of song before the fade
key = played[start:start + 64]
at = [i for i in numpy.flatnonzero(song == key[0]) if numpy.array_equal(song[i:i + 64], key)]
if len(at) != 1:
    sys.exit(f"the song before the end is not introcap's ({len(at)} matches)")
at = at[0]
# The close: where the recording first leaves the song.
length = min(len(played) - start, len(song) - at)
differ = numpy.flatnonzero(played[start:start + length] != song[at:at + length])
if len(differ) == 0 or differ[0] < 1000:
    sys.exit("the recording does not leave the song where it ends")
closed = differ[0]
def faded(v, i):
    x = v * 0.5 * (1 + math.cos(math.pi * (i + 1) / FADE))
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))
tail = [faded(int(v), i) for i, v in enumerate(song[at + closed:at + closed + FADE])]
# The fade's first samples may round to the song's own.
for lead in range(0, 40):
    if list(played[start + closed - lead:start + closed - lead + FADE]) == [
            faded(int(v), i) for i, v in enumerate(song[at + closed - lead:at + closed - lead + FADE])]:
        after = played[start + closed - lead + FADE:]
        if numpy.any(after != 0):
            sys.exit("sound after the fade")
        print(f"the song to the close, then {FADE} samples faded out")
        sys.exit(0)
sys.exit(f"the fade differs: {played[start + closed:start + closed + 8].tolist()} against {tail[:8]}")
PY
fi

# 8. The X server goes away mid-run: a status of its own (7), not the intro's 1.
start_xvfb "$work/xvfb-lost.log" 1024x768x24
lost=$XVFB_DISPLAY
lostServer=$XVFB_PID
DISPLAY=$lost "$intro" --seed 5 >"$work/lost.out" 2>"$work/lost.err" &
pid=$!
DISPLAY=$lost xdotool search --sync --onlyvisible --name "BROVEN" >/dev/null
kill $lostServer
status=0
wait $pid || status=$?
[ "$status" -eq 7 ] || fail "display lost: exit status $status: $(cat "$work/lost.err")"
grep -q "introplay: the display went away" "$work/lost.err" || fail "display lost: $(cat "$work/lost.err")"

# 8. --watch: a refused edit of a source keeps the intro running with the
# refusal in the title and on stderr; the mended source starts it again.
rm -rf "$work/kit" && cp -r "$(dirname "$0")/../../assets" "$work/kit"
"$intro" --watch "$work/kit" --seed 5 >"$work/watch.out" 2>"$work/watch.err" &
pid=$!
xdotool search --sync --onlyvisible --name "BROVEN" >/dev/null
cp "$work/kit/messages.txt" "$work/messages.good"
sed -i '10s/.*/"UNQUOTED/' "$work/kit/messages.txt"
for _ in $(seq 50); do grep -q "messages.txt:10:" "$work/watch.err" && break; sleep 0.1; done
grep -q "messages.txt:10:" "$work/watch.err" || fail "--watch: no refusal: $(cat "$work/watch.err")"
timeout 10 xdotool search --sync --onlyvisible --name "messages.txt:10:" >/dev/null ||
  fail "--watch: the refusal is not the window's title"
kill -0 $pid 2>/dev/null || fail "--watch: a refused edit ended the intro"
sed '10s/.*/"HERE IS WATCHED"/' "$work/messages.good" >"$work/messages.new"
mv "$work/messages.new" "$work/kit/messages.txt"
for _ in $(seq 50); do grep -q "the intro starts again" "$work/watch.err" && break; sleep 0.1; done
grep -q "the intro starts again" "$work/watch.err" || fail "--watch: no restart: $(cat "$work/watch.err")"
timeout 10 xdotool search --sync --onlyvisible --name "BROVEN" >/dev/null ||
  fail "--watch: the group's name is not the title again"
sleep 1
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "--watch: exit status $status: $(cat "$work/watch.err")"

echo "window $size: Escape, close, resize, closed pipe, sound, no-display and lost-display and --watch paths as they should be $gpu"
