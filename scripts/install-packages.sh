#!/usr/bin/env bash
# Installs the Debian packages the project needs and that are missing.
#   install-packages.sh build   what building and running the intro needs
#   install-packages.sh web     that, and what the web page is built with
#   install-packages.sh test    all of these, and what every test needs
set -euo pipefail

build=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev libsamplerate0-dev libcli11-dev liblz4-dev
       libgtest-dev libgmock-dev googletest libbenchmark-dev ffmpeg
       console-data help2man)
web=("${build[@]}" emscripten nodejs node-acorn python3)
test=("${web[@]}" clang libclang-rt-14-dev clang-format clang-tidy dosbox xvfb xdotool x11-apps imagemagick
      sox chromium chromium-driver python3-selenium python3-pil python3-numpy xz-utils tmux)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  web) wanted=("${web[@]}") ;;
  test) wanted=("${test[@]}") ;;
  *) echo "usage: $0 build|web|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
