# Runs the include check on one case of the fixture (Rooms.cmake) and fails unless it ends as
# expected: cleanly when EXPECT is empty, otherwise with an error whose text matches EXPECT.
#   cmake -DCASE=upward -DEXPECT=regex -DCHECK=cmake/CheckRoom.cmake -P ExpectCheck.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DCASE=${CASE} -DSETTINGS=${CMAKE_CURRENT_LIST_DIR}/Rooms.cmake -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
# CMake wraps its messages: one line of words to match against.
string(REGEX REPLACE "[ \t\r\n]+" " " errors "${errors}")
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "case ${CASE}: the check failed: ${errors}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE}: the check passed")
elseif(NOT errors MATCHES "${EXPECT}")
  message(FATAL_ERROR "case ${CASE}: the check failed, but not with \"${EXPECT}\": ${errors}")
endif()
