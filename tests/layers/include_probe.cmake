# Compiles a one-line source that includes INCLUDE with the compile command the build uses for a
# source of FOLDER (read from the build's compile_commands.json), and checks the outcome: with
# EXPECT=fails the header must not be found, with EXPECT=compiles the source must compile.
# Run with cmake -DCOMPILE_COMMANDS=... -DFOLDER=... -DINCLUDE=... -DEXPECT=... -DPROBE=... -P.

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(file MATCHES "^${FOLDER}/.*\\.cpp$")
    string(JSON command GET "${commands}" ${i} command)
    string(JSON directory GET "${commands}" ${i} directory)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no source of ${FOLDER} in ${COMPILE_COMMANDS}")
endif()

# The command less its output, its input and its dependency file, checking syntax only.
separate_arguments(words UNIX_COMMAND "${command}")
set(probe_command)
set(skip_next FALSE)
foreach(word IN LISTS words)
  if(skip_next)
    set(skip_next FALSE)
  elseif(word MATCHES "^-(o|c|MT|MF|MQ)$")
    set(skip_next TRUE)
  elseif(NOT word STREQUAL "-MD")
    list(APPEND probe_command "${word}")
  endif()
endforeach()

if(INCLUDE MATCHES "^<")
  set(line "#include ${INCLUDE}")
else()
  set(line "#include \"${INCLUDE}\"")
endif()
file(WRITE ${PROBE} "${line}\n")
execute_process(COMMAND ${probe_command} -fsyntax-only ${PROBE}
  WORKING_DIRECTORY ${directory} RESULT_VARIABLE result ERROR_VARIABLE errors)

if(EXPECT STREQUAL "fails")
  if(result EQUAL 0)
    message(FATAL_ERROR "a source of ${FOLDER} can include ${INCLUDE}")
  endif()
  if(NOT errors MATCHES "No such file or directory")
    message(FATAL_ERROR "the probe of ${FOLDER} failed for another reason than a missing ${INCLUDE}:\n${errors}")
  endif()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "a source of ${FOLDER} cannot include ${INCLUDE}:\n${errors}")
endif()
