# The Windows programs: the window (a GUI program, entry point WinMain in the Win32 shell) and
# brinemere-cli without the births database (and so without family trees), as there is no SQLite
# for mingw here, and without --video (no posix_spawn).
if(BRINEMERE_APP)
  add_executable(brinemere WIN32)
  target_link_libraries(brinemere PRIVATE brinemere_platform)
endif()
add_executable(brinemere-cli ${BRINEMERE_CLI_SOURCES} cli_video_unavailable.cpp cli_experiment_unavailable.cpp)
target_link_libraries(brinemere-cli PRIVATE brinemere_analysis CLI11::CLI11 nlohmann_json::nlohmann_json)

# Each program's icon and version information, compiled by windres from one template.
enable_language(RC)
set(BRINEMERE_ICO ${CMAKE_SOURCE_DIR}/platform/windows/brinemere.ico)
function(add_windows_resources program description)
  set(BRINEMERE_PROGRAM ${program})
  set(BRINEMERE_FILE_DESCRIPTION ${description})
  configure_file(${CMAKE_SOURCE_DIR}/platform/windows/brinemere.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
endfunction()
if(BRINEMERE_APP)
  add_windows_resources(brinemere "Brinemere, the pool in a window")
endif()
add_windows_resources(brinemere-cli "Brinemere on the command line")
