# The program is built from rooms. Each room is one static library made of the .cpp files of its
# folders, and it links exactly the rooms it may use:
#
#   zentavio_room(NAME kernel FOLDERS platform/kernel)
#   zentavio_room(NAME gdi FOLDERS platform/gdi USES kernel)
#
# makes the libraries zentavio_kernel and zentavio_gdi, the second linking the first. FOLDERS are
# relative to the calling CMakeLists.txt; SOURCES, when given, are the library's sources instead of
# every .cpp file of the folders; QT marks the one room that may include Qt.
#
# The build checks the arrows: once every room is declared, zentavio_check_rooms() gives each
# library a step that runs before it is compiled and fails when one of its files includes a header
# of a room that it does not reach through its arrows (cmake/CheckRoom.cmake).

set(zentavio_rooms_dir ${CMAKE_CURRENT_LIST_DIR})

function(zentavio_room)
  cmake_parse_arguments(PARSE_ARGV 0 room "QT" "NAME" "FOLDERS;USES;SOURCES")
  set(folders)
  set(checked)
  set(globbed)
  foreach(folder IN LISTS room_FOLDERS)
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND folders ${folder})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND globbed ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND checked ${found})
  endforeach()
  set(sources ${globbed})
  if(room_SOURCES)
    set(sources)
    foreach(source IN LISTS room_SOURCES)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND sources ${source})
    endforeach()
  endif()

  set(target zentavio_${room_NAME})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC zentavio_warnings)

  # What the room reaches: itself and, through each arrow, what the room at its end reaches.
  set(reaches ${room_NAME})
  foreach(used IN LISTS room_USES)
    get_property(known GLOBAL PROPERTY zentavio_room_${used}_reaches SET)
    if(NOT known)
      message(FATAL_ERROR "room ${room_NAME} uses ${used}, which is not declared before it")
    endif()
    get_property(further GLOBAL PROPERTY zentavio_room_${used}_reaches)
    list(APPEND reaches ${further})
    target_link_libraries(${target} PUBLIC zentavio_${used})
  endforeach()
  list(REMOVE_DUPLICATES reaches)

  set_property(GLOBAL APPEND PROPERTY zentavio_rooms ${room_NAME})
  set_property(GLOBAL PROPERTY zentavio_room_${room_NAME}_reaches ${reaches})
  set_property(GLOBAL PROPERTY zentavio_room_${room_NAME}_folders ${folders})
  set_property(GLOBAL PROPERTY zentavio_room_${room_NAME}_files ${checked})
  set_property(GLOBAL PROPERTY zentavio_room_${room_NAME}_qt ${room_QT})
endfunction()

# Call once, after the last room.
function(zentavio_check_rooms)
  get_property(rooms GLOBAL PROPERTY zentavio_rooms)
  # Which room each folder belongs to, as "room|folder" entries.
  set(owners)
  foreach(room IN LISTS rooms)
    get_property(folders GLOBAL PROPERTY zentavio_room_${room}_folders)
    foreach(folder IN LISTS folders)
      list(APPEND owners "${room}|${folder}")
    endforeach()
  endforeach()

  foreach(room IN LISTS rooms)
    get_property(files GLOBAL PROPERTY zentavio_room_${room}_files)
    list(REMOVE_DUPLICATES files)
    get_property(reaches GLOBAL PROPERTY zentavio_room_${room}_reaches)
    get_property(qt GLOBAL PROPERTY zentavio_room_${room}_qt)
    set(settings ${CMAKE_BINARY_DIR}/rooms/${room}.cmake)
    set(stamp ${CMAKE_BINARY_DIR}/rooms/${room}.checked)
    file(CONFIGURE OUTPUT ${settings} CONTENT
         "set(ROOM \"${room}\")\nset(REACHES \"${reaches}\")\nset(QT_ALLOWED \"${qt}\")\nset(INCLUDE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\nset(OWNERS \"${owners}\")\nset(FILES \"${files}\")\n"
         @ONLY)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DSETTINGS=${settings} -DSTAMP=${stamp} -P ${zentavio_rooms_dir}/CheckRoom.cmake
      DEPENDS ${files} ${settings} ${zentavio_rooms_dir}/CheckRoom.cmake
      COMMENT "Checking the includes of room ${room}"
      VERBATIM)
    add_custom_target(zentavio_${room}_includes DEPENDS ${stamp})
    add_dependencies(zentavio_${room} zentavio_${room}_includes)
  endforeach()
endfunction()
