#!/usr/bin/env bash
# Installs the Debian packages Gloomhold builds and tests with (uses sudo when not root).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpng-dev zlib1g-dev libsdl2-dev libimgui-dev libopenal-dev libgl-dev fonts-dejavu-core xvfb xauth mesa-utils libgl1-mesa-dri
  python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
