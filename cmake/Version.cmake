# The version of the packages: the project's, and in a git checkout the commit the build comes
# from, "1.0+git20261221191411.c945908" (the commit's time in UTC, then its hash), so that a build
# of a later commit is a newer version that apt installs over the one before. A new commit, or
# another one checked out, configures the build again.
set(ZENTAVIO_PACKAGE_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
                          ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%cd.%h --date=format-local:%Y%m%d%H%M%S
                  OUTPUT_VARIABLE zentavio_commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE zentavio_git_failed)
  if(NOT zentavio_git_failed AND zentavio_commit MATCHES "^[0-9]+\\.[0-9a-f]+$")
    set(ZENTAVIO_PACKAGE_VERSION ${PROJECT_VERSION}+git${zentavio_commit})
    # HEAD names the branch; its log grows with every commit on it.
    foreach(name HEAD logs/HEAD)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --git-path ${name}
                      OUTPUT_VARIABLE zentavio_git_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      get_filename_component(zentavio_git_file "${zentavio_git_file}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
      if(EXISTS "${zentavio_git_file}")
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${zentavio_git_file}")
      endif()
    endforeach()
  endif()
endif()
message(STATUS "Package version: ${ZENTAVIO_PACKAGE_VERSION}")
