# A test run leaves the machine as it found it. Every test runs with a home, configuration,
# cache, state, runtime and temporary folder that are not the machine's, and with a time limit:
# a GoogleTest program's test has folders of its own (which the program makes, see
# tests/support/TestProcess.cpp), the run's other tests share one set. The first test of a run
# (TestRun.Begins) makes the shared folders, the last one (TestRun.LeavesHomeAndTmpAsTheyWere)
# checks that nothing was left behind and removes them all.

set(zentavio_test_run ${CMAKE_BINARY_DIR}/test-run)
# The environment of a test whose folders are in `folder`.
function(zentavio_test_folders folder out)
  set(${out}
      "HOME=set:${folder}/home"
      "XDG_CONFIG_HOME=set:${folder}/home/.config"
      "XDG_CACHE_HOME=set:${folder}/home/.cache"
      "XDG_DATA_HOME=set:${folder}/home/.local/share"
      "XDG_STATE_HOME=set:${folder}/home/.local/state"
      "XDG_RUNTIME_DIR=set:${folder}/runtime"
      "TMPDIR=set:${folder}/tmp"
      "ZENTAVIO_TEST_RUN=set:${zentavio_test_run}"
      PARENT_SCOPE)
endfunction()
# The longest a test may take, unless it says otherwise.
set(zentavio_test_timeout 300)

find_program(BASH_PROGRAM bash REQUIRED)
add_test(NAME TestRun.Begins COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_LIST_DIR}/begin.sh ${zentavio_test_run})
add_test(NAME TestRun.LeavesHomeAndTmpAsTheyWere COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_LIST_DIR}/check.sh ${zentavio_test_run})
set_tests_properties(TestRun.Begins PROPERTIES FIXTURES_SETUP zentavio-run TIMEOUT 60)
set_tests_properties(TestRun.LeavesHomeAndTmpAsTheyWere PROPERTIES FIXTURES_CLEANUP zentavio-run TIMEOUT 60)

# Gives the run's folders and the time limit to the tests of the calling folder: those it adds
# itself share the run's folders; those that ctest finds in its GoogleTest programs (named after
# PROGRAMS), which exist only once ctest runs, each get folders of their own.
function(zentavio_run_tests)
  cmake_parse_arguments(arg "" "" "PROGRAMS" ${ARGN})
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests TestRun.Begins TestRun.LeavesHomeAndTmpAsTheyWere)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${zentavio_test_timeout})
    endif()
  endforeach()
  if(tests)
    zentavio_test_folders(${zentavio_test_run}/shared shared)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION "${shared}" FIXTURES_REQUIRED zentavio-run)
  endif()
  if(arg_PROGRAMS)
    # Short folder names: sockets live in the runtime folders, and a socket's path is short.
    zentavio_test_folders(${zentavio_test_run}/{folder} environment)
    set(script "")
    foreach(program IN LISTS arg_PROGRAMS)
      string(APPEND script
             "set(n 0)\n"
             "foreach(test IN LISTS ${program}_TESTS)\n"
             "  math(EXPR n \"\${n} + 1\")\n"
             "  set(folder ${program}-\${n})\n"
             "  string(REPLACE {folder} \${folder} environment \"${environment}\")\n"
             "  set_tests_properties(\"\${test}\" PROPERTIES\n"
             "    ENVIRONMENT_MODIFICATION \"\${environment};ZENTAVIO_TEST_FOLDER=set:${zentavio_test_run}/\${folder}\"\n"
             "    FIXTURES_REQUIRED zentavio-run TIMEOUT ${zentavio_test_timeout})\n"
             "endforeach()\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/run-properties.cmake)
    file(WRITE ${file} "${script}")
    # After the lists of the programs' tests, which gtest_discover_tests put before.
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
