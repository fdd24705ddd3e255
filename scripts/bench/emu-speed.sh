#!/usr/bin/env bash
# The emulated PC's speed: the whole intro headless (Escape held at 60 s), with
# sound kept (--wav), plain (no sound kept) and without the chip (--no-opl).
# Prints the median wall time of each over interleaved rounds, the times real
# time, and with --callgrind the instruction counts, which do not depend on
# the machine's load. Given a second introcap (a build from before a change),
# runs both in turn and prints the ratios.
#   scripts/bench/emu-speed.sh [--rounds N] [--callgrind] INTROCAP [BEFORE_INTROCAP]
set -euo pipefail
rounds=7
callgrind=0
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    *) break ;;
  esac
done
after=${1:?usage: emu-speed.sh [--rounds N] [--callgrind] INTROCAP [BEFORE_INTROCAP]}
before=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

configs=(sound plain no-opl)
args_of() {
  case $1 in
    sound) echo "--wav $work/sound.wav" ;;
    plain) echo "" ;;
    no-opl) echo "--no-opl" ;;
  esac
}
run() {  # binary config -> seconds of wall time
  local start end
  start=$(date +%s.%N)
  # shellcheck disable=SC2046
  "$1" --key "at 60s hold Escape 2s" --stdout "$work/stdout.txt" $(args_of "$2") 
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$after" --key "at 60s hold Escape 2s" --stdout "$work/stdout.txt" --summary "$work/summary.txt"
virtual=$(sed -n 's/^virtual time: \([0-9.]*\) s$/\1/p' "$work/summary.txt")
echo "intro: $virtual s of virtual time; $rounds interleaved rounds; medians"

binaries=(after)
[ -n "$before" ] && binaries=(before after)
for round in $(seq "$rounds"); do
  for config in "${configs[@]}"; do
    for b in "${binaries[@]}"; do
      bin=$after
      [ "$b" = before ] && bin=$before
      run "$bin" "$config" >>"$work/$b-$config.times"
    done
  done
done

printf '%-8s %-7s %10s %10s %16s\n' config build seconds realtime instructions
for config in "${configs[@]}"; do
  for b in "${binaries[@]}"; do
    bin=$after
    [ "$b" = before ] && bin=$before
    m=$(median <"$work/$b-$config.times")
    ir=-
    if [ "$callgrind" = 1 ]; then
      # shellcheck disable=SC2046
      valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" \
        --key "at 60s hold Escape 2s" --stdout "$work/stdout.txt" $(args_of "$config") 2>"$work/cg.err"
      ir=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$work/cg.err")
      echo "$ir" >"$work/$b-$config.ir"
    fi
    printf '%-8s %-7s %10.4f %9.0fx %16s\n' "$config" "$b" "$m" "$(echo "$virtual / $m" | bc -l)" "$ir"
    echo "$m" >"$work/$b-$config.median"
  done
  if [ -n "$before" ]; then
    r=$(echo "$(cat "$work/before-$config.median") / $(cat "$work/after-$config.median")" | bc -l)
    line=$(printf '%-8s faster by %.2fx in time' "$config" "$r")
    if [ "$callgrind" = 1 ]; then
      line="$line, $(printf '%.2f' "$(echo "$(cat "$work/before-$config.ir") / $(cat "$work/after-$config.ir")" | bc -l)")x in instructions"
    fi
    echo "$line"
  fi
done

if command -v dosbox >/dev/null; then
  echo "DOSBox is installed; its CPU figure for INTRO.EXE is measured beside the window's (another benchmark)."
fi
