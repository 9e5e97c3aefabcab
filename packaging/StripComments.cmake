# Run by CPack on the staged package: removes the compilers' .comment notes from the programs, as
# Debian's own package tools do when they strip binaries (CPack's strip leaves them); the update
# module too.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(file MATCHES "/usr/games/[^/]+$" OR file MATCHES "\\.so$")
    execute_process(COMMAND "${CPACK_OBJCOPY_EXECUTABLE}" --remove-section=.comment "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not clean ${file}")
    endif()
  endif()
endforeach()
