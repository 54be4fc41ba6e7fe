#!/usr/bin/env bash
# Installs the Debian packages quire needs to build, test and run, skipping
# those already installed (with package names as arguments: those instead;
# with the argument "bench", also what the benchmarks' picture corpus is made
# with). As root it runs apt-get itself, otherwise through sudo. Without sudo
# it prints the one command to run as root and stops with status 1. Several
# installs may run on one machine at once: apt-get waits for a busy dpkg
# lock rather than fail.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev python3
  libsdl2-dev libpng-dev libgif-dev libjpeg-dev libstb-dev libtomlplusplus-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool libxtst-dev openbox fonts-wine hershey-fonts-data
  dpkg-dev debian-archive-keyring debootstrap lintian pandoc
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
  g++-mingw-w64-x86-64-posix wine wine64 icoutils nsis osslsigncode openssl
  emscripten nodejs chromium
)
# npm may come with a Node.js from elsewhere (NodeSource's bundles it), which
# Debian's npm package would clash with.
command -v npm >/dev/null || packages+=(npm)
# The benchmarks' corpus: the sample photographs of scikit-image, reduced
# to GIFs by ImageMagick.
if [ "${1:-}" = bench ]; then
  packages+=(imagemagick python3-skimage)
elif [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}")
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "quire needs these Debian packages, and installing them needs root (there is no sudo):"
      echo "  ${missing[*]}"
      echo "Run this as root, then try again:"
      echo "  apt-get install -y --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
