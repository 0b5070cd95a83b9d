# Loaded by the MinGW-w64 toolchain file after the platform rules: link
# against static libraries only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
