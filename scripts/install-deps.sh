#!/usr/bin/env bash
# Installs the Debian packages quire needs to build, test and run, skipping
# those already installed. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang python3
  libsdl2-dev libpng-dev libgif-dev libjpeg-dev libstb-dev libtomlplusplus-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool fonts-wine hershey-fonts-data
  dpkg-dev debian-archive-keyring debootstrap lintian pandoc
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
  g++-mingw-w64-x86-64-posix wine wine64 icoutils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
