#!/usr/bin/env bash
# build-libpng.sh TARGET BUILD_DIR
#
# Builds zlib and libpng from Debian's source packages as static libraries
# for a reader target that Debian has no development packages for, and
# installs both under BUILD_DIR/libpng/TARGET/install (the path is printed
# last; its file .sources names the source packages and versions, as
# fetch-debian-source.sh describes them). Sources
# are fetched once into BUILD_DIR/sources (or QUIRE_SOURCE_CACHE, which make
# points at one folder for every build) and shared by every target; a target
# already built with the same options is not built again. Every reader writes its
# snapshots with this same libpng and zlib, so all of them give the same
# bytes.
#
# Targets:
#   windows  mingw-w64 with the project's CMake toolchain file
#   web      emscripten (emcmake)
set -euo pipefail

usage="usage: build-libpng.sh windows|web BUILD_DIR"
target=${1:?$usage}
build_dir=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
source_cache=${QUIRE_SOURCE_CACHE:-$build_dir/sources}
jobs=${JOBS:-$(nproc)}

configure=(cmake)
case "$target" in
  windows)
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/../cmake/toolchains/x86_64-w64-mingw32.cmake")
    ;;
  web)
    toolchain=()
    configure=(emcmake cmake)
    # Debian's emscripten with a node of another origin finds its own
    # JavaScript modules only through NODE_PATH.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac

target_dir="$build_dir/libpng/$target"
install_dir="$target_dir/install"
built_mark="$install_dir/.built-with"
zlib_options=("${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release)
# Only the library: no shared copy, no test programs, no tools.
png_options=("${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
  -DZLIB_INCLUDE_DIR="$install_dir/include" -DZLIB_LIBRARY="$install_dir/lib/libz.a")
wanted="zlib ${zlib_options[*]}; libpng ${png_options[*]}"
mkdir -p "$build_dir/libpng"
exec 9> "$build_dir/libpng/$target.lock"
flock 9
if cat "$source_cache/zlib.built-from" "$source_cache/libpng1.6.built-from" 2>/dev/null |
     cmp -s - "$install_dir/.sources" && [ -f "$built_mark" ] && [ "$(cat "$built_mark")" = "$wanted" ]; then
  echo "$install_dir"
  exit 0
fi

log="$target_dir/build.log"
# cmake_build NAME SOURCE_TREE CMAKE_TARGET OPTIONS...: configures, builds
# one target and installs the tree into install_dir.
cmake_build() {
  local name=$1 tree=$2 cmake_target=$3
  shift 3
  echo "build-libpng: building $name ($target) from $(basename "$tree")" >&2
  if ! { "${configure[@]}" "$@" -S "$tree" -B "$target_dir/$name" \
           -DCMAKE_INSTALL_PREFIX="$install_dir" &&
         cmake --build "$target_dir/$name" -j "$jobs" --target "$cmake_target"; } >> "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "build-libpng: building $name failed; the whole log is $log" >&2
    exit 1
  fi
}

zlib_tree=$("$here/fetch-debian-source.sh" zlib "$source_cache")
png_tree=$("$here/fetch-debian-source.sh" libpng1.6 "$source_cache")
rm -rf "$target_dir"
mkdir -p "$install_dir/include" "$install_dir/lib"

case "$target" in
  windows)
    # zlib's own install would bring its DLL along: only the static library
    # and the two headers libpng includes are copied.
    cmake_build zlib "$zlib_tree" zlibstatic "${zlib_options[@]}"
    cp "$target_dir/zlib/libzlibstatic.a" "$install_dir/lib/libz.a"
    cp "$zlib_tree/zlib.h" "$target_dir/zlib/zconf.h" "$install_dir/include/"
    ;;
  web)
    # zlib's CMake project wants Windows resource files that Debian's source
    # leaves out on every other system: its own configure script instead, in
    # a copy of the tree (it builds in place).
    echo "build-libpng: building zlib (web) from $(basename "$zlib_tree")" >&2
    cp -r "$zlib_tree" "$target_dir/zlib"
    if ! (cd "$target_dir/zlib" && CFLAGS=-O2 emconfigure ./configure --static \
            --prefix="$install_dir" && emmake make -j "$jobs" libz.a &&
          emmake make install) >> "$log" 2>&1; then
      tail -n 40 "$log" >&2
      echo "build-libpng: building zlib failed; the whole log is $log" >&2
      exit 1
    fi
    ;;
esac

cmake_build libpng "$png_tree" png_static "${png_options[@]}"
cmake --install "$target_dir/libpng" >> "$log" 2>&1

cat "$source_cache/zlib.built-from" "$source_cache/libpng1.6.built-from" > "$install_dir/.sources"
echo "$wanted" > "$built_mark"
echo "$install_dir"
