#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, when any is missing.
#   tools/setup.sh          packages for building, running and testing
#   tools/setup.sh --tools  also the programs that only remake Resources/ (fonts, images, sounds)
#   tools/setup.sh --bench  also what only the benchmarks compare against (Lua 5.4)
set -euo pipefail

packages=(cmake make pkg-config g++ libexpat1-dev libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libogg-dev
  libgl-dev libglx-dev libopengl-dev libsdl1.2-dev libgtk-3-dev libfreetype-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri xdotool python3
  libxtst-dev)
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(vorbis-tools sox espeak-ng python3-pil python3-cairo python3-freetype fonts-comic-neue
    fonts-dejavu-core)
fi
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(liblua5.4-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
