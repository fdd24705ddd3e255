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
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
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
    printf '%-8s %-7s %10.4f %9.0fx %16s\n' "$config" "$b" "$m" "$(ratio "$virtual" "$m")" "$ir"
    echo "$m" >"$work/$b-$config.median"
  done
  if [ -n "$before" ]; then
    line=$(printf '%-8s faster by %sx in time' "$config" \
      "$(ratio "$(cat "$work/before-$config.median")" "$(cat "$work/after-$config.median")")")
    if [ "$callgrind" = 1 ]; then
      line="$line, $(ratio "$(cat "$work/before-$config.ir")" "$(cat "$work/after-$config.ir")")x in instructions"
    fi
    echo "$line"
  fi
done

# Host events cost by their number only through what the intro does with
# them: 10 s with 16000 key events against 10 s with none.
for i in $(seq 0 15999); do
  if ((i % 2)); then echo "at $((100 + i / 2))ms release A"; else echo "at $((100 + i / 2))ms press A"; fi
done >"$work/keys.txt"
for b in "${binaries[@]}"; do
  bin=$after
  [ "$b" = before ] && bin=$before
  for round in $(seq "$rounds"); do
    start=$(date +%s.%N)
    "$bin" --max-seconds 10 --stdout "$work/stdout.txt" >/dev/null 2>&1 || true
    mid=$(date +%s.%N)
    "$bin" --max-seconds 10 --keys "$work/keys.txt" --stdout "$work/stdout.txt" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$mid" 'BEGIN { print b - a }' >>"$work/$b-nokeys.times"
    awk -v a="$mid" -v b="$end" 'BEGIN { print b - a }' >>"$work/$b-keys.times"
  done
  printf '%-7s 10 s with no key events %.4f s, with 16000 %.4f s\n' "$b" \
    "$(median <"$work/$b-nokeys.times")" "$(median <"$work/$b-keys.times")"
done

# DOSBox running INTRO.EXE (headless, 30000 fixed cycles, as the DOS tests run
# it) for 10 s of real time: the CPU it takes for a second of intro, beside
# introcap's.
exe="$(dirname "$after")/../pc/dos/INTRO.EXE"
if command -v dosbox >/dev/null && [ -f "$exe" ]; then
  mkdir -p "$work/c" "$work/home"
  cp "$exe" "$work/c/INTRO.EXE"
  printf '%s\n' "[sdl]" "output=surface" "[dosbox]" "machine=svga_s3" "memsize=16" \
    "[cpu]" "core=normal" "cputype=386" "cycles=fixed 30000" "[mixer]" "rate=44100" \
    "[sblaster]" "sbtype=sb16" "oplmode=opl2" "[speaker]" "pcspeaker=false" \
    "[autoexec]" "mount c $work/c" "c:" "INTRO.EXE" >"$work/dosbox.conf"
  HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -f "%U %S" -o "$work/dosbox.cpu" \
    timeout 10 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 || true
  cpu=$(awk 'END { print ($1 + $2) / 10 }' "$work/dosbox.cpu")  # after timeout's own line
  plain=$(cat "$work/after-plain.median")
  printf 'DOSBox: %.4f s of CPU a second of intro; introcap plain: %.5f s (%sx less)\n' "$cpu" \
    "$(awk -v m="$plain" -v v="$virtual" 'BEGIN { print m / v }')" \
    "$(ratio "$cpu" "$(awk -v m="$plain" -v v="$virtual" 'BEGIN { print m / v }')")"
fi
