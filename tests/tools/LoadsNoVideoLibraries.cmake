# Fails when the program PROGRAM needs FFmpeg's libraries, by the libraries its dynamic section
# names (READELF -d), or when VIDEO_PROGRAM, the program or module that holds its video code, does
# not need them (which shows that the list is a real one).
#   cmake -DREADELF=readelf -DPROGRAM=build/tools/zentavio-flm \
#         -DVIDEO_PROGRAM=build/tools/zentavio-flm-video -P LoadsNoVideoLibraries.cmake
foreach(program IN ITEMS ${PROGRAM} ${VIDEO_PROGRAM})
  execute_process(COMMAND ${READELF} -d ${program} RESULT_VARIABLE result OUTPUT_VARIABLE section
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read ${program}: ${errors}")
  endif()
  string(REGEX MATCHALL "\\[lib(avformat|avcodec|avdevice|avutil|swscale)[^]]*\\]" video "${section}")
  if(program STREQUAL PROGRAM AND video)
    message(FATAL_ERROR "${program} loads FFmpeg's libraries at its start: ${video}")
  elseif(program STREQUAL VIDEO_PROGRAM AND NOT video)
    message(FATAL_ERROR "${program} names no FFmpeg library: no list to look at")
  endif()
endforeach()
