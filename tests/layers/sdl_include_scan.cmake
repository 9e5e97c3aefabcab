# Fails when a source under one of FOLDERS (a |-separated list) includes an SDL2 header in any
# spelling. <SDL2/SDL.h> lies on the system path, where no include root can hide it, so only the
# SDL2 backend and the shell may name such headers at all.

string(REPLACE "|" ";" folders "${FOLDERS}")
set(found)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[A-Za-z_]*\\.h[>\"]")
    foreach(include IN LISTS includes)
      string(APPEND found "\n  ${source}: ${include}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "SDL2 headers included outside the SDL2 backend:${found}")
endif()
