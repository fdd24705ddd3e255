#!/bin/sh
# Rebuilds the golden frames in tests/fixtures from the intro as it now is:
# golden_frame_plan works out which retraces show what (a slide and a drop in
# the first show, the pair at rest, the exit half-way and done), introcap
# draws them, and the pictures land beside their list, golden-frames.txt.
#
# Run it after the artwork, the messages, the song or the intro's pacing
# change, look at the pictures, and commit them with the change.
#
#   tools/capture/regenerate-fixtures.sh [BUILD_DIR]   (default: build, as scripts/build.sh makes it)
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
fixtures=$root/tests/fixtures

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" --target introcap golden_frame_plan -- -j"$(nproc)" >/dev/null
introcap=$build/host/introcap
plan=$build/tests/intro/golden_frame_plan

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$plan" --manifest >"$work/golden-frames.txt"
mkdir -p "$fixtures"
grep -v '^#' "$work/golden-frames.txt" | while read -r name seed retrace keys; do
    mkdir -p "$work/$name"
    # A second of virtual time past the frame (70 frames a second).
    seconds=$(awk -v r="$retrace" 'BEGIN { print int(r / 70) + 2 }')
    status=0
    if [ -n "$keys" ]; then
        "$introcap" --seed "$seed" --frames "$retrace" --png-dir "$work/$name" \
            --max-seconds "$seconds" --stdout /dev/null --key "$keys" 2>/dev/null || status=$?
    else
        "$introcap" --seed "$seed" --frames "$retrace" --png-dir "$work/$name" \
            --max-seconds "$seconds" --stdout /dev/null 2>/dev/null || status=$?
    fi
    # 0: the intro ended; 3: it was still running at the time limit.
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "regenerate-fixtures: introcap failed ($status) for $name" >&2
        exit 1
    fi
    frame=$work/$name/frame-$(printf %05d "$retrace").png
    [ -f "$frame" ] || { echo "regenerate-fixtures: no frame $retrace for $name" >&2; exit 1; }
    cp "$frame" "$fixtures/$name.png"
    echo "tests/fixtures/$name.png: seed $seed, retrace $retrace${keys:+, $keys}"
done
cp "$work/golden-frames.txt" "$fixtures/golden-frames.txt"
