# Fails when the program PROGRAM holds code of windows, dialogs or menus, by the symbols that NM
# (nm) lists in it; that it holds the movie code shows that the list is a real one.
#   cmake -DNM=nm -DPROGRAM=build/tools/zentavio-flm -P LinksNoWindowCode.cmake
execute_process(COMMAND ${NM} -C ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} cannot list ${PROGRAM}: ${errors}")
endif()
if(NOT symbols MATCHES "zentavio::FrameStore::")
  message(FATAL_ERROR "${PROGRAM} lists no movie code: no symbols to look at")
endif()
string(REGEX MATCHALL "zentavio::platform::(Window|Dialog|FileDialog|Menu|Control|Application|MessageQueue|Host)::[^\n]*"
       window "${symbols}")
if(window)
  list(LENGTH window count)
  list(GET window 0 first)
  message(FATAL_ERROR "${PROGRAM} holds ${count} symbols of window code, for one ${first}")
endif()
