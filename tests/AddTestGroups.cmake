# Run after a test program is linked: lists its tests and writes the ctest file that runs them,
# either one entry a test suite (the suite's tests share one process, in the order the program
# runs them) or one entry a test (each test a process of its own).
#   cmake -D PROGRAM=... -D RUNNER=a;b -D GROUP=suite|test -D LABEL=... -D ENVIRONMENT=a=1;b=2
#         -D BASE_COST=... [-D PROCESSORS=n] [-D LONG_TESTS=Suite.Test;...]
#         -D WORKING_DIRECTORY=... -D OUTPUT=... -P AddTestGroups.cmake
# PROCESSORS is how many of ctest's slots each entry takes; LONG_TESTS, longest first, are the
# tests of a GROUP "test" program that start before the others.
cmake_policy(VERSION 3.20)
foreach(var PROGRAM GROUP LABEL OUTPUT WORKING_DIRECTORY)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "AddTestGroups.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED BASE_COST)
  set(BASE_COST 0)
endif()

# Listing runs no test: it needs neither the runner nor the environment.
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

# The listing: a suite's name at the start of a line ending in a full stop, then its tests
# indented; either may carry a comment ("  # GetParam() = ...", "  # TypeParam = ..."). Other
# lines (what gtest_main prints first) are not part of it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
set(entries "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " +#.*" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[^ ].*\\.$")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
    set(tests_${suite} "")
  elseif(line MATCHES "^[^ ]")
    # What gtest_main says before the listing.
    continue()
  elseif(NOT suite STREQUAL "")
    string(STRIP "${line}" test)
    math(EXPR count_${suite} "${count_${suite}} + 1")
    list(APPEND tests_${suite} "${test}")
  endif()
endforeach()

function(bracket out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

set(runner "")
foreach(part IN LISTS RUNNER)
  bracket(quoted "${part}")
  string(APPEND runner " ${quoted}")
endforeach()
bracket(program "${PROGRAM}")
bracket(workdir "${WORKING_DIRECTORY}")
bracket(label "${LABEL}")
set(environment "")
if(ENVIRONMENT)
  # One bracket argument: the property gets the whole list.
  bracket(environment "${ENVIRONMENT}")
  set(environment " ENVIRONMENT ${environment}")
endif()

if(NOT DEFINED PROCESSORS OR PROCESSORS STREQUAL "")
  set(PROCESSORS 1)
endif()

set(script "")
macro(add_entry name filter cost)
  bracket(quoted_name "${name}")
  bracket(quoted_filter "--gtest_filter=${filter}")
  string(APPEND script "add_test(${quoted_name}${runner} ${program} ${quoted_filter})\n")
  string(APPEND script "set_tests_properties(${quoted_name} PROPERTIES LABELS ${label}"
                       " WORKING_DIRECTORY ${workdir} COST ${cost} PROCESSORS ${PROCESSORS}${environment})\n")
endmacro()

foreach(suite IN LISTS suites)
  if(GROUP STREQUAL "suite")
    # Big suites are started first: they are the tail of a parallel run otherwise.
    math(EXPR cost "${BASE_COST} + ${count_${suite}}")
    add_entry("${suite}.*" "${suite}.*" ${cost})
  else()
    foreach(test IN LISTS tests_${suite})
      # The tests known to run longest start first; the others keep the program's order.
      set(cost ${BASE_COST})
      list(FIND LONG_TESTS "${suite}.${test}" long)
      if(long GREATER -1)
        list(LENGTH LONG_TESTS longCount)
        math(EXPR cost "${BASE_COST} + 1 + ${longCount} - ${long}")
      endif()
      add_entry("${suite}.${test}" "${suite}.${test}" ${cost})
    endforeach()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
