# Strips the staged programs and libraries as Debian's dh_strip does: no symbols, and neither the
# compiler's .comment nor the .note sections (the build ID note stays).
cmake_policy(SET CMP0009 NEW)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(unneeded)
  if(file MATCHES "\\.so$")
    set(unneeded --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_STRIP_PROGRAM} --remove-section=.comment --remove-section=.note ${unneeded} ${file}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
