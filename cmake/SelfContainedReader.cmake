# The reader that issues are bound onto carries everything but glibc: SDL2
# (built here from Debian's source package, its video backends loading the
# desktop's libraries at run time), libpng, zlib and the C++ runtime are
# linked in, so a bound issue runs on any Linux desktop with nothing
# installed. Off, the build uses Debian's shared libraries (the sanitizer
# build does, since a static C++ runtime and the sanitizers' interceptors do
# not mix).
option(QUIRE_SELF_CONTAINED "Link SDL2, libpng, zlib and the C++ runtime into the reader" ON)

# Another build folder's SDL2 serves this one when QUIRE_SDL2_BUILD_DIR names
# it (the release build takes the main build's: the same library, built once).
set(QUIRE_SDL2_BUILD_DIR ${PROJECT_BINARY_DIR} CACHE PATH
    "The build folder whose sdl2/ holds the self-contained reader's SDL2")

if(QUIRE_SELF_CONTAINED)
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-sdl2.sh native ${QUIRE_SDL2_BUILD_DIR}
    OUTPUT_VARIABLE quire_sdl2_prefix
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE quire_sdl2_result)
  if(NOT quire_sdl2_result EQUAL 0)
    message(FATAL_ERROR "SDL2 could not be built from Debian's source package (see above); "
                        "-DQUIRE_SELF_CONTAINED=OFF builds on Debian's shared SDL2 instead")
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/LibraryFromSource.cmake)
  quire_write_reader_sources(quire PREFIXES ${quire_sdl2_prefix} PACKAGES libpng-dev zlib1g-dev)
  # Only this build of SDL2, and Debian's static libpng and zlib, whatever an
  # earlier configuration of this folder found: find_package(SDL2) and FindPNG
  # take the ones named here.
  set(SDL2_DIR ${quire_sdl2_prefix}/lib/cmake/SDL2 CACHE PATH "SDL2's CMake package" FORCE)
  find_library(QUIRE_STATIC_PNG NAMES libpng16.a REQUIRED)
  find_library(QUIRE_STATIC_ZLIB NAMES libz.a REQUIRED)
  set(PNG_LIBRARY_RELEASE ${QUIRE_STATIC_PNG} CACHE FILEPATH "libpng" FORCE)
  set(ZLIB_LIBRARY_RELEASE ${QUIRE_STATIC_ZLIB} CACHE FILEPATH "zlib" FORCE)
else()
  # Back to the system's shared libraries after a self-contained configuration.
  if(SDL2_DIR MATCHES "^${PROJECT_BINARY_DIR}/sdl2/")
    unset(SDL2_DIR CACHE)
  endif()
  foreach(library PNG_LIBRARY_RELEASE ZLIB_LIBRARY_RELEASE)
    if(${library} MATCHES "\\.a$")
      unset(${library} CACHE)
    endif()
  endforeach()
endif()

# Links the C++ runtime of `target` in, when the build is self-contained,
# with the two functions it needs from glibc 2.35 and 2.36 supplied, so the
# target runs on glibc 2.34 and later.
function(quire_link_runtime_statically target)
  if(QUIRE_SELF_CONTAINED)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    target_link_libraries(${target} PRIVATE quire_older_glibc)
  endif()
endfunction()

# Puts the stamp block of reader `target` into its first page (see
# stamp-block-first.ld), where the MIME type's magic looks for it.
function(quire_place_stamp_block_first target)
  set(script ${PROJECT_SOURCE_DIR}/cmake/stamp-block-first.ld)
  target_link_options(${target} PRIVATE "LINKER:-T,${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# The reader as it is installed and as the demo is bound onto it: stripped,
# at lib/quire/quire in the build folder. Stripping must come before binding:
# strip keeps only the ELF image and drops the issue data behind it.
set(QUIRE_STRIPPED_READER ${PROJECT_BINARY_DIR}/lib/quire/quire)
function(quire_add_stripped_reader target)
  get_filename_component(folder ${QUIRE_STRIPPED_READER} DIRECTORY)
  add_custom_command(
    OUTPUT ${QUIRE_STRIPPED_READER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_STRIP} --strip-all --remove-section=.comment -o ${QUIRE_STRIPPED_READER}
            $<TARGET_FILE:${target}>
    DEPENDS ${target}
    COMMENT "Stripping the reader"
    VERBATIM)
  add_custom_target(${target}-stripped ALL DEPENDS ${QUIRE_STRIPPED_READER})
endfunction()
