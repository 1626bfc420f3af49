# The source revision the programs are built from: `git describe` of the checkout at configure
# time ("unknown" outside a git checkout or without git). The configuration is made again when
# the checkout's HEAD or its branch moves, so the revision follows new commits.
find_package(Git QUIET)
set(BRINEMERE_SOURCE_REVISION "unknown")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE described
                  RESULT_VARIABLE described_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(described_status EQUAL 0 AND NOT described STREQUAL "")
    set(BRINEMERE_SOURCE_REVISION "${described}")
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --absolute-git-dir --git-common-dir --symbolic-full-name HEAD
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE git_places
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" git_places "${git_places}")
    list(LENGTH git_places count)
    if(count EQUAL 3)
      list(GET git_places 0 git_dir)
      list(GET git_places 1 common_dir)
      list(GET git_places 2 branch)
      if(NOT IS_ABSOLUTE "${common_dir}")
        set(common_dir "${CMAKE_SOURCE_DIR}/${common_dir}")
      endif()
      foreach(watched "${git_dir}/HEAD" "${common_dir}/${branch}" "${common_dir}/packed-refs")
        if(EXISTS "${watched}")
          set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${watched}")
        endif()
      endforeach()
    endif()
  endif()
endif()
configure_file("${CMAKE_SOURCE_DIR}/core/source_revision.h.in" "${CMAKE_BINARY_DIR}/generated/core/source_revision.h"
               @ONLY)
