#!/usr/bin/env bash
# How alike our chip and the die sound on the song's first 30 s: replays the
# reference stream through each given opl2_replay build and prints the die's
# likeness figures (sample SNR, spectral and level distance) and the count of
# differing samples for each.
#   tests/opl2/bench/likeness.sh DIE_FOLDER OPL2_REPLAY...
# DIE_FOLDER holds song30.txt.xz, song30.die.s16.xz and likeness.py. Python with
# numpy is Debian's (python3-numpy) unless PYTHON names another.
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: $0 DIE_FOLDER OPL2_REPLAY..." >&2; exit 2; }
die="$1"; shift
py="${PYTHON:-/usr/bin/python3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xz -dc "$die/song30.txt.xz" >"$work/song30.txt"
xz -dc "$die/song30.die.s16.xz" >"$work/die.s16"
samples=$(( $(stat -c %s "$work/die.s16") / 2 ))
outputs=()
n=0
for replay in "$@"; do
    n=$((n + 1))
    "$replay" "$work/song30.txt" "$samples" "$work/ours$n.s16"
    outputs+=("$work/ours$n.s16")
    "$py" - "$work/die.s16" "$work/ours$n.s16" "$replay" <<'PY'
import sys
import numpy as np
a = np.fromfile(sys.argv[1], dtype=np.int16)
b = np.fromfile(sys.argv[2], dtype=np.int16)
d = np.nonzero(a != b)[0]
first = f", the first at sample {d[0]}" if len(d) else ""
print(f"{sys.argv[3]}: {len(d)} of {len(a)} samples differ{first}")
PY
done
"$py" "$die/likeness.py" "$work/die.s16" "${outputs[@]}"
