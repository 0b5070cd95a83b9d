# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread
# model), every program linked statically so that the .exe runs on its own.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DDEFGEN_WINDOWS_PREFIX=<where the Windows libraries are installed> ...
#
# scripts/cross-build sets it all up; the prefix holds libzip, pugixml and
# RE2 built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries and packages come from the MinGW tree and the Windows prefix
# only, programs from the build machine.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEFGEN_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${DEFGEN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows .pc files, and with --static it names the
# libraries that a static library needs in turn (zlib for libzip).
set(ENV{PKG_CONFIG_LIBDIR} "${DEFGEN_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# Static libraries only, also where find_library resolves a -l name: the
# override file runs after CMake's Windows platform rules, which would take a
# DLL's import library first.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static-libraries.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
