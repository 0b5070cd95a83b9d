# Fails when a source file of a layer includes a header of a layer above it.
# Run as: cmake -DLAYER=<name> -DALLOWED=<layers> -DSOURCES=<files> -DSTAMP=<file> -P check_layer_includes.cmake
# ALLOWED lists the project directories (layers) whose headers the layer may
# include: its own and those below it. Both lists come joined by "|".
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(violations "")
foreach(file IN LISTS SOURCES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*" "\\1" top "${line}")
    if(top STREQUAL line)
      continue()  # a header without a directory part
    endif()
    list(FIND ALLOWED "${top}" allowed)
    if(allowed EQUAL -1)
      string(APPEND violations "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(violations)
  string(REPLACE ";" ", " allowed_text "${ALLOWED}")
  message(FATAL_ERROR "The ${LAYER} layer may include headers of ${allowed_text} only:${violations}")
endif()
file(WRITE "${STAMP}" "")
