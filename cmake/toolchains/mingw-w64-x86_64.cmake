# Cross-builds Texmend as 64-bit Windows programs with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix) and runs them, tests included, under Wine.
#
#   cmake --preset windows     (CMakePresets.json: build/windows, Release, -Werror)
#
# The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex; the default win32 model lacks them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEXMEND_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEXMEND_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEXMEND_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TEXMEND_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; programs (Wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TEXMEND_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: no libstdc++, libgcc or libwinpthread DLLs to ship
# beside them (or to find on Wine's path).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and anything else the build runs go through Wine. Debian's "wine"
# package puts the launcher on the path; "wine64" alone keeps it in /usr/lib/wine.
find_program(TEXMEND_WINE NAMES wine wine-stable wine64 PATHS /usr/lib/wine)
# Through wine-run, which starts a program again when Wine ended it before it
# printed anything (see there).
if(TEXMEND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${TEXMEND_WINE}")
endif()
