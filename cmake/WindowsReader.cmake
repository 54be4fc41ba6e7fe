# The Windows reader, cross-compiled with mingw-w64 (the toolchain file in
# cmake/toolchains): one static GUI program, quire.exe, with SDL2, libpng,
# zlib and the C++ runtime linked in, so that it imports nothing but the
# system's own DLLs. SDL2, zlib and libpng come from Debian's source
# packages, built once into this build folder. Only the reader and
# quire-open.exe (the safe opener, with the issue format code it shares
# with quire-bind) are built here; quire-bind and the tests are built on
# Linux and run these under wine.

include(${PROJECT_SOURCE_DIR}/cmake/LibraryFromSource.cmake)

quire_library_from_source(build-sdl2.sh quire_sdl2_prefix windows)
quire_library_from_source(build-libpng.sh quire_libpng_prefix windows)
quire_write_reader_sources(quire.exe PREFIXES ${quire_sdl2_prefix} ${quire_libpng_prefix})
list(APPEND CMAKE_FIND_ROOT_PATH ${quire_sdl2_prefix} ${quire_libpng_prefix})
set(SDL2_DIR ${quire_sdl2_prefix}/lib/cmake/SDL2 CACHE PATH "SDL2's CMake package" FORCE)
find_package(SDL2 REQUIRED)
find_library(QUIRE_WINDOWS_PNG NAMES libpng16.a REQUIRED)
find_library(QUIRE_WINDOWS_ZLIB NAMES libz.a REQUIRED)
set(PNG_LIBRARY_RELEASE ${QUIRE_WINDOWS_PNG} CACHE FILEPATH "libpng" FORCE)
set(ZLIB_LIBRARY_RELEASE ${QUIRE_WINDOWS_ZLIB} CACHE FILEPATH "zlib" FORCE)
find_package(PNG REQUIRED)

# Windows 7 and later; the system's API in its UTF-16 form only.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE
                        WIN32_LEAN_AND_MEAN NOMINMAX SDL_MAIN_HANDLED)

add_library(quire_core STATIC)
target_include_directories(quire_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
add_subdirectory(src)

# One file: the C and C++ runtimes and winpthreads linked in; a GUI program,
# so no console window opens beside the reader's own.
# Symbols and debugging sections stay out of the file people are sent, and
# no link time goes in: the same sources give the same bytes.
target_link_options(quire PRIVATE -static -s -Wl,--no-insert-timestamp)
set_target_properties(quire PROPERTIES WIN32_EXECUTABLE ON)

# Icon, manifest and version (resources/windows). The icon is made at build
# time from the reader's own icon in the sizes Windows shows.
enable_language(RC)
find_program(QUIRE_ICOTOOL icotool REQUIRED)
# The largest size stays PNG inside the icon (Windows reads that since
# Vista): a few kilobytes, where a bitmap of it takes over 250.
set(quire_icon_pngs)
foreach(size 16 32 48 64 128)
  list(APPEND quire_icon_pngs ${PROJECT_SOURCE_DIR}/data/icons/quire-${size}.png)
endforeach()
set(quire_icon_png_256 ${PROJECT_SOURCE_DIR}/data/icons/quire-256.png)
set(QUIRE_WINDOWS_ICON ${PROJECT_BINARY_DIR}/quire.ico)
set(QUIRE_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows/quire.manifest)
add_custom_command(OUTPUT ${QUIRE_WINDOWS_ICON}
                   COMMAND ${QUIRE_ICOTOOL} -c -o ${QUIRE_WINDOWS_ICON} ${quire_icon_pngs}
                           --raw=${quire_icon_png_256}
                   DEPENDS ${quire_icon_pngs} ${quire_icon_png_256}
                   COMMENT "Making the reader's icon")
add_custom_target(quire_windows_icon DEPENDS ${QUIRE_WINDOWS_ICON})

# A program's resources: quire's icon and manifest, and a version whose
# description and file name are the program's own.
function(quire_windows_resources target description)
  set(QUIRE_RC_NAME ${target})
  set(QUIRE_RC_DESCRIPTION ${description})
  set(script ${PROJECT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/quire.rc.in ${script} @ONLY)
  # (The script is a source of the target, made in a folder of its own.)
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${QUIRE_WINDOWS_ICON};${QUIRE_WINDOWS_MANIFEST}")
  target_sources(${target} PRIVATE ${script})
  add_dependencies(${target} quire_windows_icon)
endfunction()
quire_windows_resources(quire "quire: a reader for one magazine issue")

# quire-open.exe, with the format code it shares with quire-bind.
add_subdirectory(tools/convert)
add_subdirectory(tools/bind)
add_subdirectory(tools/open)
target_link_options(quire-open PRIVATE -static -s -Wl,--no-insert-timestamp)
quire_windows_resources(quire-open "quire-open: shows a quire issue without running the program it came in")

# For quire-open.exe's tests: a sender's own program with a stamp block,
# which must never run (tests/open/marker_program.cpp).
add_executable(open_marker_program ${PROJECT_SOURCE_DIR}/tests/open/marker_program.cpp)
target_link_libraries(open_marker_program PRIVATE quire_core)
target_link_options(open_marker_program PRIVATE -static)
set_target_properties(open_marker_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
