#!/usr/bin/env bash
# build-web-png.sh BUILD_DIR
#
# Builds zlib and libpng from Debian's source packages with emscripten, as
# static libraries for the web reader, and installs them under
# BUILD_DIR/png/web/install (the path is printed last). The web reader writes
# its snapshots with the same libpng and zlib as the native reader, so the
# two give the same bytes. Sources are fetched once into BUILD_DIR/png/*-source;
# a build already made with the same options is not made again.
set -euo pipefail

build_dir=${1:?usage: build-web-png.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=${JOBS:-$(nproc)}
# Debian's emscripten with a node of another origin finds its own
# JavaScript modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

target_dir="$build_dir/png/web"
install_dir="$target_dir/install"
built_mark="$install_dir/.built-with"
common_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install_dir")
libpng_options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
  -DZLIB_INCLUDE_DIR="$install_dir/include" -DZLIB_LIBRARY="$install_dir/lib/libz.a")
wanted="${common_options[*]} ${libpng_options[*]}"
if [ -f "$built_mark" ] && [ "$(cat "$built_mark")" = "$wanted" ]; then
  echo "$install_dir"
  exit 0
fi

zlib_tree=$("$here/fetch-debian-source.sh" zlib "$build_dir/png/zlib-source")
libpng_tree=$("$here/fetch-debian-source.sh" libpng1.6 "$build_dir/png/libpng-source")
echo "build-web-png: building $(basename "$zlib_tree") and $(basename "$libpng_tree") for the web" >&2
rm -rf "$target_dir"
mkdir -p "$target_dir" "$install_dir/lib" "$install_dir/include"
log="$target_dir/build.log"
# zlib's own configure script, in a copy of its tree (it builds in place),
# since its CMake project wants Windows resource files that Debian's source
# leaves out.
cp -r "$zlib_tree" "$target_dir/zlib"
if ! { (cd "$target_dir/zlib" && CFLAGS=-O2 emconfigure ./configure --static \
          --prefix="$install_dir" && emmake make -j "$jobs" libz.a && emmake make install) &&
       emcmake cmake "${common_options[@]}" "${libpng_options[@]}" \
         -S "$libpng_tree" -B "$target_dir/libpng" &&
       cmake --build "$target_dir/libpng" -j "$jobs" &&
       cmake --install "$target_dir/libpng"; } > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-web-png: building zlib and libpng failed; the whole log is $log" >&2
  exit 1
fi
echo "$wanted" > "$built_mark"
echo "$install_dir"
