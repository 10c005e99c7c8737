# The program is built from rooms: each room is one static library made of the .cpp files of its
# folders (relative to the calling CMakeLists.txt), and it links exactly the rooms it may use.
#
#   zentavio_room(NAME kernel FOLDERS platform/kernel)
#   zentavio_room(NAME gdi FOLDERS platform/gdi USES kernel)
#
# makes the libraries zentavio_kernel and zentavio_gdi, the second linking the first.
function(zentavio_room)
  cmake_parse_arguments(PARSE_ARGV 0 room "" "NAME" "FOLDERS;USES;SOURCES")
  set(sources ${room_SOURCES})
  foreach(folder IN LISTS room_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(target zentavio_${room_NAME})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC zentavio_warnings)
  foreach(used IN LISTS room_USES)
    target_link_libraries(${target} PUBLIC zentavio_${used})
  endforeach()
endfunction()
