#!/usr/bin/env bash
# What the window program costs, beside DOSBox running INTRO.EXE, under Xvfb:
# CPU of the whole process and of the emulated PC's thread (share of one core
# over the run), peak memory (VmHWM) and the first picture's delay after start.
# Rounds are interleaved so that the machine's load falls on every program alike.
#
# Usage: scripts/bench/window.sh [-r ROUNDS] [-s SECONDS] [-b BEFORE_INTRO] [BUILD]
#   BUILD        the build folder (default build): BUILD/host/introplay, BUILD/pc/dos/INTRO.EXE
#   -b PROGRAM   also measure another intro program (an older build) the same way
set -euo pipefail
rounds=3
seconds=20
before=""
while getopts "r:s:b:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    s) seconds=$OPTARG ;;
    b) before=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
intro="$build/host/introplay"
exe="$build/pc/dos/INTRO.EXE"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$intro" ] || { echo "no $intro: build the introplay target first" >&2; exit 1; }

work="$(mktemp -d)"
display=":$((500 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getmouselocation >"$work/xdotool.log" 2>&1 && break; sleep 0.1; done

hz=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
ticks() { awk '{ print $14 + $15 }' "$1"; }  # utime + stime of a /proc stat file

# measure NAME START_NS PID: waits until SECONDS after start, then prints
# "NAME process% thread% peakMB"
measure() {
  local name=$1 start=$2 pid=$3 thread="-" t
  sleep "$(awk -v s="$seconds" -v st="$start" -v n="$(now_ns)" 'BEGIN { d = s - (n - st) / 1e9; print (d > 0 ? d : 0) }')"
  local at process peak
  process=$(ticks "/proc/$pid/stat")
  at=$(now_ns)
  peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  for t in /proc/"$pid"/task/*; do
    if [ "$(cat "$t/comm")" = "emulated-pc" ]; then thread=$(ticks "$t/stat"); fi
  done
  awk -v n="$name" -v p="$process" -v th="$thread" -v hz="$hz" -v w="$(( at - start ))" -v m="$peak" 'BEGIN {
    wall = w / 1e9
    printf "%s %.2f %s %.1f\n", n, 100 * p / hz / wall, th == "-" ? "-" : sprintf("%.2f", 100 * th / hz / wall), m / 1024 }'
}

run_intro() {  # NAME PROGRAM [OPTIONS...]
  local name=$1 program=$2 start pid first
  shift 2
  start=$(now_ns)
  "$program" --seed 5 --scale 3 "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  local line
  line=$(measure "$name" "$start" "$pid")
  kill -TERM "$pid"
  wait "$pid" || { echo "$name ended with status $?: $(cat "$work/$name.err")" >&2; exit 1; }
  first=$(awk '/first picture at/ { print $5 }' "$work/$name.err")
  if [ -n "$first" ]; then
    echo "$line $(( (first - start) / 1000000 ))"
  else
    echo "$line -"
  fi
}

run_dosbox() {
  local start pid
  mkdir -p "$work/dos" "$work/home"
  cp "$exe" "$work/dos/INTRO.EXE"
  cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
[cpu]
core=normal
cycles=fixed 30000
[sblaster]
oplmode=opl2
[autoexec]
mount c "$work/dos"
c:
INTRO.EXE
exit
CONF
  start=$(now_ns)
  HOME="$work/home" dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 &
  pid=$!
  echo "$(measure dosbox "$start" "$pid") -"
  kill -TERM "$pid"
  wait "$pid" || true
}

have_dosbox=no
if command -v dosbox >/dev/null && [ -f "$exe" ]; then have_dosbox=yes; fi
echo "rounds of ${seconds} s at scale 3 under Xvfb; per round: program, process % of a core," \
  "emulated PC thread %, peak MB, first picture ms"
for round in $(seq "$rounds"); do
  run_intro intro "$intro" --report | tee -a "$work/results"
  if [ -n "$before" ]; then run_intro before "$before" | tee -a "$work/results"; fi
  if [ "$have_dosbox" = yes ]; then run_dosbox | tee -a "$work/results"; fi
done
[ "$have_dosbox" = yes ] || echo "(no DOSBox or no $exe: DOSBox not measured)"

median() {  # NAME COLUMN
  awk -v n="$1" -v c="$2" '$1 == n && $c != "-" { print $c }' "$work/results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "medians over $rounds rounds:"
for name in intro before dosbox; do
  p=$(median "$name" 2)
  [ "$p" = "-" ] && continue
  echo "  $name: process $p% of a core, emulated PC thread $(median "$name" 3)%," \
    "peak $(median "$name" 4) MB, first picture $(median "$name" 5) ms"
done
d=$(median dosbox 2)
if [ "$d" != "-" ]; then
  awk -v i="$(median intro 2)" -v d="$d" 'BEGIN { printf "  intro / DOSBox CPU: %.3f\n", i / d }'
  [ -n "$before" ] &&
    awk -v i="$(median before 2)" -v d="$d" 'BEGIN { printf "  before / DOSBox CPU: %.3f\n", i / d }'
fi
