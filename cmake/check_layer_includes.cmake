# Fails when a source file of a layer includes a header of a layer above it,
# or a header that the layer may not use at all.
# Run as: cmake -DLAYER=<name> -DALLOWED=<layers> -DSOURCES=<files> [-DFORBIDDEN=<headers>] -DSTAMP=<file>
#         -P check_layer_includes.cmake
# ALLOWED lists the project directories (layers) whose headers the layer may
# include: its own and those below it. FORBIDDEN lists headers, as written
# between the quotes or angle brackets, that no file of the layer includes
# (the emitters: those that open, write or print files). The lists come
# joined by "|".
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
string(REPLACE "|" ";" FORBIDDEN "${FORBIDDEN}")
set(violations "")
foreach(file IN LISTS SOURCES)
  file(STRINGS "${file}" all_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS all_includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    list(FIND FORBIDDEN "${header}" forbidden)
    if(NOT forbidden EQUAL -1)
      string(APPEND violations "\n  ${file}: ${line} (the ${LAYER} layer may not use it)")
    endif()
  endforeach()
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
  message(FATAL_ERROR "The ${LAYER} layer may include headers of ${allowed_text} only, and none it may not use:"
                      "${violations}")
endif()
file(WRITE "${STAMP}" "")
