#!/usr/bin/env bash
# The product code (everything but tests/ and third_party/) against
# .clang-tidy's checks, the host build's sources through build/'s compile
# database and INTRO.EXE's through build/pc/dos/'s; and no product file over
# 400 lines. What the tree held when the checks came in, and what is left so on
# purpose (a table, a hot loop), is listed with its reason in
# scripts/clang-tidy-exceptions.txt; anything else fails. An exception that no
# longer occurs is named, so that the list can shrink.
#   scripts/run-clang-tidy.sh [BUILD]     (default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
dirs='assets|audio|common|host|intro|pc|player|screen|text|tools'
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run-clang-tidy's own status says only that something was found: the
# findings are sorted out below. GCC's options that clang does not know are
# left alone.
run-clang-tidy -quiet -j "$(nproc)" -p "$build" -extra-arg=-Wno-unknown-warning-option \
  "^$root/($dirs)/" >"$work/host.txt" 2>&1 || true
run-clang-tidy -quiet -j "$(nproc)" -p "$build/pc/dos" "^$root/pc/dos/" >"$work/dos.txt" 2>&1 || true

# One finding a line: "<path> <name> <check>", the name being the function
# or identifier the finding is about ('-' if none), so that lines moving in
# a file leave the list as it is.
sed 's/\x1b\[[0-9;]*m//g' "$work/host.txt" "$work/dos.txt" |
  sed -n -E "s#^$root/([^:]+):[0-9]+:[0-9]+: (warning|error): (.*) \[([a-z0-9.-]+)(,-warnings-as-errors)?\]\$#\1|\3|\4#p" |
  awk -F'|' '{ name = "-"; if (match($2, /(function|identifier|variable) '\''[^'\'']+'\''/)) {
                 s = substr($2, RSTART, RLENGTH); sub(/^[a-z]+ '\''/, "", s); sub(/'\''$/, "", s); name = s }
               print $1, name, $3 }' |
  sort -u >"$work/found.txt"
# A file that does not compile for clang-tidy shows as a clang-diagnostic-error.
git -C "$root" ls-files '*.cpp' '*.h' | grep -E "^($dirs)/" | while read -r f; do
  lines=$(wc -l <"$root/$f")
  [ "$lines" -gt 400 ] && echo "$f - file-over-400-lines"
done >>"$work/found.txt" || true
sort -u -o "$work/found.txt" "$work/found.txt"

{ grep -v -E '^\s*(#|$)' "$root/scripts/clang-tidy-exceptions.txt" || true; } |
  awk '{ print $1, $2, $3 }' | sort -u >"$work/known.txt"
comm -23 "$work/found.txt" "$work/known.txt" >"$work/new.txt"
comm -13 "$work/found.txt" "$work/known.txt" >"$work/gone.txt"

if [ -s "$work/gone.txt" ]; then
  echo "run-clang-tidy: no longer found, to take out of scripts/clang-tidy-exceptions.txt:"
  sed 's/^/  /' "$work/gone.txt"
fi
if [ -s "$work/new.txt" ]; then
  echo "run-clang-tidy: new findings:" >&2
  sed 's/\x1b\[[0-9;]*m//g' "$work/host.txt" "$work/dos.txt" >"$work/all.txt"
  while read -r path name check; do
    grep -h -E "^$root/$path:[0-9]+:[0-9]+: .*\[$check" "$work/all.txt" ||
      echo "$root/$path: $name: $check"
  done <"$work/new.txt" | sort -u | sed "s#^$root/#  #" >&2
  exit 1
fi
echo "run-clang-tidy: $(wc -l <"$work/found.txt") findings, all of them known exceptions"
