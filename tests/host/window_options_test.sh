#!/usr/bin/env bash
# The window program's command line: bad values are refused with exit 2 and a
# message naming the option, before any display is looked for (the display is
# taken away, so a value wrongly accepted ends in exit 5 instead of a window).
# Usage: window_options_test.sh <intro program> <scratch folder>
set -euo pipefail
intro="$1"
work="$2"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# arguments | exit status | text wanted in the message
cases=(
  "--seed abc|2|--seed"
  "--seed 1573040|2|--seed"
  "--seed -1|2|--seed"
  "--seed 1573039|5|no display"
  "--scale 3x|2|--scale"
  "--scale 0|2|--scale"
  "--scale 9|2|--scale"
  "--scale 8 --seed 0|5|no display"
  "--renderer vulkan|2|--renderer"
  "--bogus|2|--bogus"
  "--no-sound --raw-chip-output --renderer blit|5|no display"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args want text <<<"$c"
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$intro" $args >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$want" ] || fail "'$args': exit status $status, wanted $want: $(cat "$work/err")"
  grep -q -e "$text" "$work/err" || fail "'$args': the message does not say '$text': $(cat "$work/err")"
done

status=0
"$intro" --help >"$work/help" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
for option in --scale --seed --raw-chip-output --renderer --no-sound; do
  grep -q -e "$option" "$work/help" || fail "--help does not list $option"
done
echo "${#cases[@]} command lines refused or accepted as they should be"
