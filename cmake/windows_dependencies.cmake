# What the Windows cross build uses instead of Debian's Linux libraries. mingw builds of SDL2,
# libpng, zlib, SQLite and Google Benchmark are not packaged: the window is the Win32 shell,
# PNG output has a writer of its own, brinemere-cli is built without the births database and
# there are no benchmarks. CLI11 and nlohmann_json are header-only; their headers are copied
# from the host, since adding the host's /usr/include would hide mingw's own C headers.
# GoogleTest is built from its Debian sources with the cross compiler.
set(BRINEMERE_BENCH OFF CACHE BOOL "" FORCE)
set(BRINEMERE_FUZZ OFF CACHE BOOL "" FORCE)

set(host_headers ${CMAKE_BINARY_DIR}/host_headers)
file(COPY /usr/include/CLI /usr/include/nlohmann DESTINATION ${host_headers})
foreach(target CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endforeach()

# Programs built here run under Wine in a prefix of this build folder's own, quietly.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${CMAKE_BINARY_DIR}/wineprefix)

if(BRINEMERE_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
