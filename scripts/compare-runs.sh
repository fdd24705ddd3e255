#!/usr/bin/env bash
# Records, or compares byte for byte, everything introcap writes for a set of
# runs: two seeds, with and without the chip, Escape at odd moments (a held key
# at the end, a tap in mid-transition, a press within the first second, many
# key events). Used to prove that a change to the emulated PC keeps every
# output as it was:
#   scripts/compare-runs.sh record INTROCAP DIR   # before the change
#   scripts/compare-runs.sh check  INTROCAP DIR   # after: exit 1 on any difference
set -euo pipefail
mode=${1:?record or check}
introcap=${2:?path of introcap}
dir=${3:?folder of the recorded outputs}

runs=(
  "seed0|--seed 0|--key|at 60s hold Escape 2s"
  "seed0-noopl|--seed 0 --no-opl|--key|at 60s hold Escape 2s"
  "seed77|--seed 77|--key|at retrace 1001 tap Escape"
  "seed77-noopl|--seed 77 --no-opl|--key|at 0.37s press Escape"
  "seed0-early|--seed 0|--key|at 0.9s press Escape"
  "seed77-keys|--seed 77|--keys|KEYFILE"
  "seed0-silent|--seed 0|--key|at 60s hold Escape 2s"
  "seed77-silent|--seed 77|--key|at retrace 1001 tap Escape"
)

keyfile=$(mktemp)
trap 'rm -f "$keyfile"; [ -n "${work:-}" ] && rm -rf "$work"' EXIT
# Many key events: letters tapped every 7 ms for 9 s, then Escape.
letters=(A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)
for i in $(seq 0 1200); do echo "at $((1000 + i * 7))ms tap ${letters[i % 26]}"; done >"$keyfile"
echo "at 10.3s press Escape" >>"$keyfile"

work=$(mktemp -d)
status=0
for run in "${runs[@]}"; do
  IFS='|' read -r name opts keyopt keyarg <<<"$run"
  [ "$keyarg" = KEYFILE ] && keyarg=$keyfile
  out="$work/$name"
  mkdir -p "$out/frames"
  # Runs named -silent keep no sound: the chip's timers alone must move on.
  sound=(--wav "$out/sound.wav")
  [[ $name == *-silent ]] && sound=()
  # shellcheck disable=SC2086
  "$introcap" $opts "$keyopt" "$keyarg" --frames 1,70,400-402,1000-5000/250,4460-4480 \
    --png-dir "$out/frames" --stdout "$out/stdout.txt" --summary "$out/summary.txt" \
    --oplog "$out/opl.log" --dro "$out/song.dro" "${sound[@]}" \
    >"$out/exit.txt" 2>&1 || echo "exit $?" >>"$out/exit.txt"
  if [ "$mode" = record ]; then
    rm -rf "${dir:?}/$name"
    mkdir -p "$dir"
    cp -r "$out" "$dir/$name"
  elif ! diff -r "$dir/$name" "$out" >/dev/null; then
    echo "differs: $name"
    diff -rq "$dir/$name" "$out" || true
    status=1
  else
    echo "same: $name"
  fi
done
exit $status
