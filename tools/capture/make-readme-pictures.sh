#!/bin/sh
# The README's pictures, from introcap's frames:
#   docs/intro-pair-at-rest.png  a pair standing in the band, 3x (960x600)
#   docs/intro-slide.gif         the first pair sliding in, standing and going, 2x
# The frames come from golden_frame_plan, as the golden fixtures do.
#
#   tools/capture/make-readme-pictures.sh [BUILD_DIR]   (default: build, as scripts/build.sh makes it)
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
docs=$root/docs

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" --target introcap golden_frame_plan -- -j"$(nproc)" >/dev/null
introcap=$build/host/introcap
plan=$build/tests/intro/golden_frame_plan

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs"

# The screenshot: the pair at rest of the golden frames, nearest-neighbour 3x.
set -- $("$plan" --manifest | awk '$1 == "pair-at-rest" { print $2, $3 }')
seed=$1 retrace=$2
"$introcap" --seed "$seed" --frames "$retrace" --png-dir "$work" --max-seconds 20 \
    --stdout /dev/null 2>/dev/null || [ $? -eq 3 ]
convert "$work/frame-$(printf %05d "$retrace").png" -sample 300% "$docs/intro-pair-at-rest.png"

# The animation: every second frame of the first pass, 3/100 s each,
# near the intro's own pace (70 frames a second, shown as 33).
set -- $("$plan" --animation)
seed=$1 first=$2 last=$3
mkdir -p "$work/anim"
"$introcap" --seed "$seed" --frames "$first-$last/2" --png-dir "$work/anim" --max-seconds 20 \
    --stdout /dev/null 2>/dev/null || [ $? -eq 3 ]
convert -delay 3 -loop 0 "$work"/anim/frame-*.png -sample 200% -layers Optimize "$docs/intro-slide.gif"
ls -l "$docs/intro-pair-at-rest.png" "$docs/intro-slide.gif"
