# Builds tests/runner/click_count_module.c with the README's one cc line and runs it in the runner:
# two taps on the button (its centre worked out from canvas units as the README shows) come back as
# two clicks, a tap beside it as none, the label follows, and the run ends with exit code 0.
#   cmake -DCC=<c compiler> -DROOT=<source root> -DRUNNER=<nativehost> -DWORK=<folder>
#         -P click_count_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CC} -std=c11 -Wall -Wextra -shared -fPIC -I ${ROOT} -o ${WORK}/libgame.so
                        ${ROOT}/tests/runner/click_count_module.c
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "the module does not build cleanly (${rc}):\n${out}")
endif()
execute_process(COMMAND ${RUNNER} --module ${WORK}/libgame.so --frames 120
                        --tap 30:1260,690 --tap 60:1260,690 --tap 90:960,540
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(faults "")
if(NOT rc EQUAL 0)
  list(APPEND faults "exit code ${rc}, not 0")
endif()
if(NOT out MATCHES "count: started\n.*count: click 1 \\(context 7\\)\n.*count: click 2 \\(context 7\\)\n")
  list(APPEND faults "the two taps on the button are not its two clicks")
endif()
if(out MATCHES "count: click 3|count: no |Interface Callback")
  list(APPEND faults "a click, a creation failure or a failed entry point too many")
endif()
if(NOT out MATCHES "count: terminated after 2 clicks, label shows 2\n")
  list(APPEND faults "the label does not show the two clicks at the end")
endif()
if(faults)
  string(REPLACE ";" "\n  " faults "${faults}")
  message(FATAL_ERROR "faults:\n  ${faults}\nrunner output:\n${out}")
endif()
