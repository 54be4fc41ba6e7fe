# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The posix
# flavour of the compiler is the one with std::thread and std::mutex, which
# SDL2 and the C++ runtime of the reader rely on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(quire_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quire_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quire_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${quire_mingw}-windres)
set(CMAKE_AR ${quire_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${quire_mingw}-ranlib CACHE FILEPATH "")

# Headers and libraries only from the cross root and from the folders a
# build names itself (CMAKE_PREFIX_PATH, SDL2_DIR); programs from this
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${quire_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
