# Registers a GoogleTest program's tests with ctest, one entry per test suite
# (named <program>/<suite>): the suite's cases run in one process, in their
# order, so a suite pays the program's start (loading its libraries, the
# sanitizer runtime, a private Xvfb with its GL driver) and exit (the leak
# check) once instead of once per case. A failing entry's output names each
# failing case ("[  FAILED  ] Suite.case"); one case runs alone with
# `<program> --gtest_filter=Suite.case`. COSTS gives suites that run long
# their seconds (pairs of suite and seconds): ctest starts the costliest first
# when it has no times of its own yet, as in a fresh build, so that a long
# suite does not start last and run alone. LOCKS gives suites a resource
# (pairs of suite and name) that ctest lets only one of them use at a time.
#
# ctest includes this before it runs the tests (tests/CMakeLists.txt writes
# the call), and lists the program again only when it was rebuilt.

# The output of a program whose every case skipped and none failed: gtest's
# summary then counts no passed test and lists only skipped ones.
set(VAREK_ALL_SKIPPED_REGEX
    "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

function(varek_quoted out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

function(varek_write_gtest_suites)
  cmake_parse_arguments(arg "" "PROGRAM;NAME;OUTPUT;TIMEOUT;WORKING_DIRECTORY" "COSTS;LOCKS;PROPERTIES" ${ARGN})
  execute_process(
    COMMAND "${arg_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
    TIMEOUT ${arg_TIMEOUT}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${arg_PROGRAM} failed (${result}):\n${listing}${errors}")
  endif()

  set(suites "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z0-9_]+)\\.")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
    endif()
  endforeach()

  set(costs ${arg_COSTS})
  while(costs)
    list(POP_FRONT costs suite seconds)
    set(cost_${suite} ${seconds})
  endwhile()

  set(locks ${arg_LOCKS})
  while(locks)
    list(POP_FRONT locks suite lock)
    set(lock_${suite} ${lock})
  endwhile()

  set(properties "")
  foreach(property ${arg_PROPERTIES})
    varek_quoted(quoted "${property}")
    string(APPEND properties " ${quoted}")
  endforeach()
  varek_quoted(program "${arg_PROGRAM}")
  varek_quoted(directory "${arg_WORKING_DIRECTORY}")
  varek_quoted(all_skipped "${VAREK_ALL_SKIPPED_REGEX}")

  set(script "")
  foreach(suite ${suites})
    set(cost "")
    if(DEFINED cost_${suite})
      set(cost " COST ${cost_${suite}}")
    endif()
    if(DEFINED lock_${suite})
      string(APPEND cost " RESOURCE_LOCK ${lock_${suite}}")
    endif()
    set(test "${arg_NAME}/${suite}")
    string(APPEND script
      "add_test([==[${test}]==] ${program} [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY ${directory}"
      " SKIP_REGULAR_EXPRESSION ${all_skipped}${cost}${properties})\n")
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
