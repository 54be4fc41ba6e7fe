# The reader for a web page: the reader's sources with the SDL2 host,
# compiled by emscripten (emcmake cmake) into quire.js and quire.wasm, and
# the page beside them. SDL2, libpng and zlib are built here from Debian's
# source packages. Nothing else of the project (tools, tests) is built.
#
# QUIRE_WEB_SITE_DIR: where the page and the reader go (make web puts them
# into the native build folder, where quire-bind web finds them).
set(QUIRE_WEB_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH
    "Folder for the web page and the reader")

# Debian's emscripten with a node of another origin finds its JavaScript
# modules (the optimiser's parser) only through NODE_PATH, which a plain
# cmake --build does not carry: the compiler and linker get it themselves.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs)
  set(quire_node_path ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_C_COMPILER_LAUNCHER ${quire_node_path})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${quire_node_path})
  set(CMAKE_CXX_LINKER_LAUNCHER ${quire_node_path})
endif()

include(${PROJECT_SOURCE_DIR}/cmake/LibraryFromSource.cmake)
quire_library_from_source(build-sdl2.sh sdl2_prefix web)
quire_library_from_source(build-libpng.sh png_prefix web)
quire_write_reader_sources(quire.wasm PREFIXES ${sdl2_prefix} ${png_prefix})

# emscripten's toolchain looks for packages inside its own system root only.
list(APPEND CMAKE_FIND_ROOT_PATH ${sdl2_prefix} ${png_prefix})
set(SDL2_DIR ${sdl2_prefix}/lib/cmake/SDL2 CACHE PATH "SDL2's CMake package" FORCE)
find_package(SDL2 REQUIRED CONFIG)
set(ZLIB_INCLUDE_DIR ${png_prefix}/include CACHE PATH "zlib headers" FORCE)
set(ZLIB_LIBRARY ${png_prefix}/lib/libz.a CACHE FILEPATH "zlib" FORCE)
set(PNG_PNG_INCLUDE_DIR ${png_prefix}/include CACHE PATH "libpng headers" FORCE)
set(PNG_LIBRARY ${png_prefix}/lib/libpng16.a CACHE FILEPATH "libpng" FORCE)
find_package(PNG REQUIRED)

add_library(quire_core STATIC)
target_include_directories(quire_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
add_subdirectory(src)

# The reader's loops wait for input where they stand, deep inside the
# reader, so the page runs it under Asyncify: every wait yields to the
# browser and resumes there. The page places the issue file and the
# environment in the virtual file system and starts main itself, once the
# issue's stamp block is in place. page_wait is the window's own wait
# (src/host/sdl/page_bridge_web.cpp).
set_target_properties(quire PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUIRE_WEB_SITE_DIR})
target_link_options(quire PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=page_wait
  -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -sEXIT_RUNTIME -sINVOKE_RUN=0
  -sMODULARIZE -sEXPORT_NAME=createQuire -sENVIRONMENT=web,node
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,ccall,specialHTMLTargets,UTF8ToString,stringToUTF8
  -lGL)

# The page: our HTML, CSS, scripts, the app's manifest and service worker,
# the element that embeds an issue elsewhere, and quire's icon.
# (quire-bind web copies what lands here; tools/bind/web.cpp names it all.)
set(quire_page_files index.html quire-page.css quire-page.js quire-stamp.js quire-fetch.js
    quire-fit.js quire-fullscreen.js quire-settings.js quire-offline.js quire-run.js quire-sw.js
    quire-embed.js quire.webmanifest quire-reading.css quire-reading.js quire-touch.js)
foreach(file ${quire_page_files})
  list(APPEND quire_page_sources ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND quire_page_outputs ${QUIRE_WEB_SITE_DIR}/${file})
endforeach()
foreach(file quire.svg quire-128.png quire-256.png)
  list(APPEND quire_page_sources ${PROJECT_SOURCE_DIR}/data/icons/${file})
  list(APPEND quire_page_outputs ${QUIRE_WEB_SITE_DIR}/${file})
endforeach()
add_custom_command(
  OUTPUT ${quire_page_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIRE_WEB_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${quire_page_sources} ${QUIRE_WEB_SITE_DIR}
  DEPENDS ${quire_page_sources}
  COMMENT "The web page")
add_custom_target(quire_page ALL DEPENDS ${quire_page_outputs})
