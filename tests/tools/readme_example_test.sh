#!/usr/bin/env bash
# Runs the README's "Your own intro in five minutes" as it stands, in a copy of
# the source tree, and checks that every output line the README shows (the
# "#> " lines) is printed, in that order.
#
#   readme_example_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tree"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/tree" -xf -

# The block: the first ```sh fence after the section's heading, to its end.
awk '/^## Your own intro in five minutes/ { section = 1; next }
     section && /^## / { exit }
     section && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$source_dir/README.md" > "$work/example.sh"
if ! grep -q . "$work/example.sh"; then
  echo "FAIL: no sh block under '## Your own intro in five minutes' in README.md"
  exit 1
fi

cd "$work/tree"
cp "$work/example.sh" "$work/example.run"

if ! bash -euo pipefail "$work/example.run" > "$work/raw-output.txt" 2>&1; then
  tr -d '\r' < "$work/raw-output.txt" > "$work/output.txt"
  echo "FAIL: the README's example stopped:"
  tail -20 "$work/output.txt"
  tail -20 build.log || true
  exit 1
fi
# The intro's own lines end in CR LF, as DOS writes them.
tr -d '\r' < "$work/raw-output.txt" > "$work/output.txt"

# Every shown output line, in order.
status=0
line_at=0
while IFS= read -r expected; do
  found=$(tail -n "+$((line_at + 1))" "$work/output.txt" | grep -n -F -x -m1 -- "$expected" | cut -d: -f1 || true)
  if [ -z "$found" ]; then
    echo "FAIL: the README shows '$expected', which the example did not print (in this order)"
    status=1
  else
    line_at=$((line_at + found))
  fi
done < <(sed -n 's/^#> //p' "$work/example.run")
if [ "$status" -ne 0 ]; then
  echo "--- what it printed:"
  cat "$work/output.txt"
  exit 1
fi
for made in INTRO.EXE nightfall.mp4 nightfall/README.TXT; do
  if [ ! -s "$made" ]; then
    echo "FAIL: the example did not make $made"
    exit 1
  fi
done
echo "the README's example ran as written: $(grep -c . "$work/example.run") lines"
