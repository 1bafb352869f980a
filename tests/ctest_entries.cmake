# Writes the ctest entries of the test program, run after every build of it:
#   cmake -DPROGRAM=zorv_tests -DOUT=file.cmake "-DONE_BY_ONE=A;B" -P this
# Starting the program costs about 20 ms (the sound libraries it loads), more
# than most tests take, so each suite is one entry that runs all its tests in
# one process; a suite named in ONE_BY_ONE (paced windows, whole programs)
# has an entry for each test, so that ctest -j spreads them over the slots.
cmake_minimum_required(VERSION 3.16)

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# Parameterised cases carry "  # GetParam() = ..." after their names, which
# may hold anything, a list's ";" too: it goes before the lines are split.
string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST ONE_BY_ONE)
      string(APPEND entries "add_test([=[${suite}]=] \"${PROGRAM}\" [=[--gtest_filter=${suite}.*]=])\n")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$")
    if(suite IN_LIST ONE_BY_ONE)
      set(test "${suite}.${CMAKE_MATCH_1}")
      string(APPEND entries "add_test([=[${test}]=] \"${PROGRAM}\" [=[--gtest_filter=${test}]=])\n")
    endif()
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^Running main")
    # A line of a shape not foreseen could hide tests that would never run.
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests: cannot read \"${line}\"")
  endif()
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${OUT}" "${entries}")
