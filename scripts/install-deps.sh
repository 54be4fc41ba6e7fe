#!/usr/bin/env bash
# install-deps.sh [TARGET...]   the Debian packages a make target needs
# install-deps.sh PACKAGE...    those packages instead
#
# Installs what is missing, skipping what is installed. The targets:
#   reader   make run: the native reader, quire-bind, quire-open, the demo
#   windows  make windows: the Windows reader, cross-built
#   web      make web: the web reader
#   test     make build and make test: all three readers and every test
#   bench    make bench: the tests' packages and the benchmarks' pictures
# Without arguments: test. A list names the lists it builds on with "+list".
#
# As root it runs apt-get itself, otherwise through sudo. Without sudo it
# prints the one command to run as root and stops with status 1. Several
# installs may run on one machine at once: apt-get waits for a busy dpkg
# lock rather than fail.
set -euo pipefail

# What every build from Debian's source packages needs: CMake, and apt's
# source fetch (dpkg-source, the archive's key).
sources=(
  cmake
  dpkg-dev
  debian-archive-keyring
)

# The self-contained reader and its tools. SDL2 is built from source with
# the desktop's headers (its X11, Wayland, OpenGL, EGL, D-Bus and IBus code
# loads their libraries at run time); libpng and zlib are linked in
# statically.
reader=(
  +sources
  build-essential
  pkg-config
  libpng-dev
  libgif-dev
  libstb-dev
  libtomlplusplus-dev
  libcmark-dev
  # quire-bind web's brotli copies.
  libbrotli-dev
  libx11-dev
  libxext-dev
  libxcursor-dev
  libxfixes-dev
  libxi-dev
  libxrandr-dev
  libxss-dev
  libwayland-dev
  libxkbcommon-dev
  libgl-dev
  libegl-dev
  libdecor-0-dev
  libdbus-1-dev
  libibus-1.0-dev
  # The demo issue's fonts.
  fonts-wine
  hershey-fonts-data
)

# quire.exe and quire-open.exe, cross-compiled with mingw-w64, their icon,
# and the installer (make windows-installer) made with NSIS.
windows=(
  +sources
  g++-mingw-w64-x86-64-posix
  icoutils
  nsis
)

# quire.js and quire.wasm.
web=(
  +sources
  emscripten
  nodejs
)

# Every test: the three readers, then what the tests build with and run.
test=(
  +reader
  +windows
  +web
  # The sanitizer and fuzz builds (clang's runtimes), the release build.
  clang
  libclang-rt-14-dev
  # The sanitizer build links Debian's shared libraries.
  libsdl2-dev
  libgtest-dev
  libbenchmark-dev
  python3
  # The manifest's schema checked against the manifest reader.
  python3-jsonschema
  # Windows in a window under Xvfb, driven from outside.
  xvfb
  xauth
  xdotool
  libxtst-dev
  openbox
  # The window's clipboard, read back by its test.
  xclip
  # The Windows reader under wine; a bound issue signed with a certificate
  # of the test's own making.
  wine
  wine64
  osslsigncode
  openssl
  # The web page in the browsers.
  chromium
  firefox-esr
  # The Debian package, its files, and minimal Debian roots (uidmap: made
  # and entered as a plain user too).
  debootstrap
  uidmap
  lintian
  pandoc
  desktop-file-utils
  appstream
  shared-mime-info
  xdg-utils
  libfile-mimeinfo-perl
)

# The benchmarks' corpus: the sample photographs of scikit-image, reduced
# to GIFs by ImageMagick.
bench=(
  +test
  imagemagick
  python3-skimage
)

# expand LIST: the packages of a list and of the lists it builds on.
expand() {
  local -n list=$1
  local item
  for item in "${list[@]}"; do
    case "$item" in
      +*) expand "${item#+}" ;;
      *) echo "$item" ;;
    esac
  done
}

targets=(reader windows web test bench)
is_target() { [[ " ${targets[*]} " == *" $1 "* ]]; }
[ $# -gt 0 ] || set -- test
all_targets=1
for argument in "$@"; do is_target "$argument" || all_targets=0; done
packages=()
if [ "$all_targets" = 1 ]; then
  for target in "$@"; do mapfile -t -O "${#packages[@]}" packages < <(expand "$target"); done
  # npm may come with a Node.js from elsewhere (NodeSource's bundles it),
  # which Debian's npm package would clash with; the browser test needs it.
  if [[ " ${packages[*]} " == *" chromium "* ]] && ! command -v npm >/dev/null; then
    packages+=(npm)
  fi
else
  packages=("$@")
fi

missing=()
declare -A seen=()
for p in "${packages[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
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
