#!/usr/bin/env bash
# Times INTRO.EXE's stages in DOSBox at several fixed CPU speeds: frames per
# retrace wait for start-up, each transition style in and out, and exit; the
# longest draw between two waits, and how many draws were still going
# when the beam reached the text band, slide steps whose line the beam met
# half changed; the unpacking; the heaviest and mean timer tick.
# DOSBox's timing on a shared machine is noisy, so CI does not run this.
#
#   scripts/bench/dos-speed.sh [build dir] [cycles...]     (default: build 30000 3000 1500)
#
# Needs dosbox (no display: SDL's dummy drivers). Builds SPEEDPRO.EXE
# (tools/dos/speedprobe.cpp), which runs the intro's own code with PIT
# channel 2 as its clock.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
shift || true
cycles_list=("$@")
[ ${#cycles_list[@]} -gt 0 ] || cycles_list=(30000 3000 1500)

command -v dosbox >/dev/null || { echo "dos-speed: dosbox is not installed" >&2; exit 1; }
cmake --build "$build" --target dos_speedprobe >/dev/null
probe="$(find "$build" -name SPEEDPRO.EXE -print -quit)"
[ -n "$probe" ] || { echo "dos-speed: SPEEDPRO.EXE not built in $build" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
cp "$probe" "$work/c/SPEEDPRO.EXE"

for cycles in "${cycles_list[@]}"; do
  rm -f "$work/c/OUT.TXT"
  cat > "$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=fixed $cycles
[sblaster]
oplmode=opl2
[speaker]
pcspeaker=false
[autoexec]
mount c "$work/c"
c:
SPEEDPRO.EXE > OUT.TXT
exit
CONF
  HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 600 dosbox -conf "$work/dosbox.conf" -exit >/dev/null 2>&1 || true
  [ -s "$work/c/OUT.TXT" ] || { echo "dos-speed: no result at cycles=$cycles" >&2; exit 1; }
  echo "== cycles=$cycles"
  # PIT counts: 1193182 a second; a frame is 1/70.086 s; a tick period 20 ms.
  tr -d '\r' < "$work/c/OUT.TXT" | awk '
    BEGIN { hz = 1193182; frame = hz / 70.086 }
    $2 == "waits" { printf "  %-12s %4d waits  %.3f frames/wait  longest draw %.2f ms  past the beam %d%s\n",
                           $1, $3, ($5 / $3) / frame, $7 * 1000 / hz, $9,
                           ($1 ~ /^slide/ ? sprintf("  line met half changed %d", $11) : "") }
    $1 == "unpack" { failed = ($2 == "FAILED"); o = failed
                     printf "  unpack       before the first frame %.2f ms (%.2f frames); the rest %.1f ms, spread over the unroll (slowest row %.2f ms)%s\n",
                            $(3+o) * 1000 / hz, $(3+o) / frame, $(5+o) * 1000 / hz, $(7+o) * 1000 / hz,
                            (failed ? "  FAILED" : "") }
    $1 == "tick" { printf "  timer tick   heaviest %.2f ms of 20, mean %.2f ms (%d ticks)\n",
                          $3 * 1000 / hz, $7 * 1000 / hz / $5, $5 }'
done
