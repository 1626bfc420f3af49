# The Windows programs: the window (a GUI program, entry point WinMain in the Win32 shell) and
# brinemere-cli without the births database (and so without family trees), as there is no SQLite
# for mingw here.
if(BRINEMERE_APP)
  add_executable(brinemere WIN32)
  target_link_libraries(brinemere PRIVATE brinemere_platform)
endif()
add_executable(brinemere-cli ${BRINEMERE_CLI_SOURCES} births_database_unavailable.cpp
                             cli_experiment_unavailable.cpp)
target_link_libraries(brinemere-cli PRIVATE brinemere_lib CLI11::CLI11 nlohmann_json::nlohmann_json)
