#!/usr/bin/env bash
# Builds the intro and shows it in a window. Without a display it records the
# intro instead, as a video with sound, and says where it is.
#   run-intro.sh --web [PORT]   builds the web page and serves it on 127.0.0.1
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--web" ]; then
  "$root/scripts/install-packages.sh" web
  "$root/scripts/build.sh"
  if [ ! -f "$root/build/web/index.html" ]; then
    echo "run-intro.sh: the web page was not built (is emscripten installed?)" >&2
    exit 1
  fi
  exec python3 "$root/host/web/serve.py" "$root/build/web" "${2:-8000}"
fi
"$root/scripts/install-packages.sh" build
"$root/scripts/build.sh"

set +e
"$root/build/host/introplay" "$@"
status=$?
set -e
# 5: the window program found no display.
if [ "$status" -ne 5 ]; then exit "$status"; fi

video="$root/build/intro-recording.mp4"
echo "Recording the intro to $video instead (Escape held after 80 seconds)..."
"$root/build/host/introcap" --seed "$(( $(date +%s) % 1573040 ))" --key "at 80s hold Escape 3s" \
  --max-seconds 120 --video "$video" --stdout -
echo "The recording is at $video"
