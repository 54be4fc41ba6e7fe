#!/usr/bin/env bash
# build-sdl2.sh TARGET BUILD_DIR
#
# Builds SDL2 from Debian's source package as a static library for one of the
# readers' targets and installs it under BUILD_DIR/sdl2/TARGET/install (the
# path is printed last; its file .sources names the source package and
# version, as fetch-debian-source.sh describes them). The source is fetched
# once into BUILD_DIR/sources (or QUIRE_SOURCE_CACHE, which make points at
# one folder for every build) and shared by every target; a target already
# built from the same source with the same options is not built again.
#
# Targets:
#   native   this machine's Linux: the video backends (X11, Wayland) load
#            their libraries at run time, so the reader links nothing of the
#            desktop; audio and the input devices the reader never uses are off
#   web      emscripten (emcmake): the browser's canvas, keyboard and mouse;
#            no threads, since the page runs the reader on its main thread
#   windows  mingw-w64 (x86_64, posix threads) with the project's CMake
#            toolchain file: the reader links SDL2 in and imports only
#            system DLLs; Direct3D and OpenGL are loaded at run time
set -euo pipefail

usage="usage: build-sdl2.sh native|web|windows BUILD_DIR"
target=${1:?$usage}
build_dir=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
source_cache=${QUIRE_SOURCE_CACHE:-$build_dir/sources}
jobs=${JOBS:-$(nproc)}

# What every target leaves out: a shared library, SDL's own tests, and the
# subsystems the reader does not use (it has no sound and reads only the
# keyboard and the mouse).
common_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON
  -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
)

# ccache, where it is installed, for the compilers it knows (not emcc).
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)

configure=()
case "$target" in
  native)
    configure=(cmake "${common_options[@]}" "${launcher[@]}"
      -DSDL_X11=ON -DSDL_X11_SHARED=ON
      -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON
      -DSDL_WAYLAND_LIBDECOR=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
      -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_DIRECTFB=OFF
      -DSDL_RPATH=OFF)
    ;;
  web)
    # Debian's emscripten with a node of another origin finds its own
    # JavaScript modules only through NODE_PATH.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    configure=(emcmake cmake "${common_options[@]}" -DSDL_THREADS=OFF)
    ;;
  windows)
    # The source's folder stays out of the file names SDL2 keeps for its
    # messages: the reader is sent to people, and is the same from every
    # build folder.
    configure=(cmake "${common_options[@]}" "${launcher[@]}"
      -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/toolchains/x86_64-w64-mingw32.cmake"
      -DCMAKE_C_FLAGS="-ffile-prefix-map=$source_cache=."
      -DSDL_DIRECTX=ON -DSDL_RENDER_D3D=ON -DSDL_OPENGL=ON -DSDL_OPENGLES=OFF
      -DSDL_VULKAN=OFF)
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac

target_dir="$build_dir/sdl2/$target"
install_dir="$target_dir/install"
built_mark="$install_dir/.built-with"
wanted="${configure[*]}"
# One build of a target at a time: two configurations may share it.
mkdir -p "$build_dir/sdl2"
exec 9> "$build_dir/sdl2/$target.lock"
flock 9
if cmp -s "$source_cache/libsdl2.built-from" "$install_dir/.sources" && [ -f "$built_mark" ] &&
   [ "$(cat "$built_mark")" = "$wanted" ]; then
  echo "$install_dir"
  exit 0
fi

source_tree=$("$here/fetch-debian-source.sh" libsdl2 "$source_cache")
version=$(cat "$source_cache/libsdl2.version")
echo "build-sdl2: building SDL2 ($target) from libsdl2 $version" >&2
rm -rf "$target_dir"
mkdir -p "$target_dir/build"
log="$target_dir/build.log"
if ! { "${configure[@]}" -S "$source_tree" -B "$target_dir/build" \
         -DCMAKE_INSTALL_PREFIX="$install_dir" &&
       cmake --build "$target_dir/build" -j "$jobs" &&
       cmake --install "$target_dir/build"; } > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-sdl2: building SDL2 failed; the whole log is $log" >&2
  exit 1
fi
cp "$source_cache/libsdl2.built-from" "$install_dir/.sources"
echo "$wanted" > "$built_mark"
echo "$install_dir"
