# One fixed-seed run of a reader fuzzer, as a test.
#   FUZZER  the libFuzzer program; SEEDS the seed folder; WORK a scratch folder (emptied first)
#   RUNS    the number of inputs; MIN_EXECS the executions the run must reach (seeds included)
#   MAX_LEN the longest input
# The run must find nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=1")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -timeout=60 -rss_limit_mb=2048 -max_len=${MAX_LEN} -print_final_stats=1
          -entropic=0 -detect_leaks=0
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "stat::number_of_executed_units: ([0-9]+)" stats "${out}")
set(execs "${CMAKE_MATCH_1}")
string(REGEX MATCH "cov: ([0-9]+)" coverage "${out}")
message("${stats}; ${coverage}")
if(NOT result EQUAL 0)
  string(LENGTH "${out}" length)
  math(EXPR from "${length} - 12000")
  if(from LESS 0)
    set(from 0)
  endif()
  string(SUBSTRING "${out}" ${from} -1 tail)
  message(FATAL_ERROR "the fixed-seed run found something (the input is under ${WORK}/artifacts):\n${tail}")
endif()
if(execs STREQUAL "" OR execs LESS MIN_EXECS)
  message(FATAL_ERROR "the fixed-seed run executed ${execs} inputs, fewer than ${MIN_EXECS}")
endif()
