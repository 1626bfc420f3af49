# The Windows build's tests: the unit tests that need no window and no SQLite and build with
# mingw (not the speed, families, shared save/load and CLI suites: see below), cross-compiled
# and run under Wine (the toolchain's emulator), and the checks of the Windows programs under
# Wine: the same pools as the Linux brinemere-cli, and the window end to end.
# The tests that share the build's prefix run beside one Wine server kept for the whole run
# (cmake/wine_server.sh says why).
set(wine_server ${PROJECT_SOURCE_DIR}/cmake/wine_server.sh)
set(wine_run ${PROJECT_SOURCE_DIR}/cmake/wine_run.sh)
add_test(NAME wine.server_start COMMAND bash ${wine_server} start ${wine_run} ${CMAKE_BINARY_DIR}/wineprefix)
add_test(NAME wine.server_stop COMMAND bash ${wine_server} stop ${wine_run} ${CMAKE_BINARY_DIR}/wineprefix)
set_tests_properties(wine.server_start PROPERTIES FIXTURES_SETUP wine_server TIMEOUT 300)
set_tests_properties(wine.server_stop PROPERTIES FIXTURES_CLEANUP wine_server)

# Each test program is one ctest entry that runs all of its cases in one Wine start (starting
# Wine costs more than most programs' cases together); a failure names its cases in the output,
# and every program leaves its cases' results in wine_results/NAME.xml.
function(brinemere_add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILTER" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE brinemere_lib GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/windows_test_compat.h)
  # M_PI and friends, which strict C++20 hides in mingw's math.h.
  target_compile_definitions(${name} PRIVATE _USE_MATH_DEFINES)
  if(NOT arg_FILTER)
    set(arg_FILTER "*")
  endif()
  # The emulator (Wine in the build's prefix) runs the program. The results' path is relative to
  # the working folder: a Windows program reads "/work/..." as a folder of the current drive's.
  add_test(NAME wine.${name} COMMAND ${name} --gtest_filter=${arg_FILTER} --gtest_brief=1
                                     --gtest_output=xml:wine_results/${name}.xml
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(wine.${name} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine_server)
endfunction()

# GoogleTest on Windows matches death-test messages with its "simple" regular expressions, which
# have no [0-9]: the assertion test's pattern cannot be read there (its message is right).
brinemere_add_wine_test(core_tests core_tests.cpp checked_trig_tests.cpp lanes_tests.cpp FILTER "-Assertions.NameTheConditionModuleAndLineThenStop")
brinemere_add_wine_test(graphics_tests graphics_tests.cpp primitives_tests.cpp text_tests.cpp button_tests.cpp)
brinemere_add_wine_test(genetics_tests genetics_tests.cpp)
brinemere_add_wine_test(embryology_tests embryology_tests.cpp)
brinemere_add_wine_test(pond_tests pond_tests.cpp)
brinemere_add_wine_test(food_tests food_tests.cpp)
brinemere_add_wine_test(locomotion_tests locomotion_tests.cpp)
brinemere_add_wine_test(population_tests population_tests.cpp)
brinemere_add_wine_test(stats_tests stats_tests.cpp)
brinemere_add_wine_test(queries_tests queries_tests.cpp)
brinemere_add_wine_test(microscope_tests microscope_tests.cpp)
brinemere_add_wine_test(allocation_tests allocation_tests.cpp)
brinemere_add_wine_test(traits_tests traits_tests.cpp)
brinemere_add_wine_test(driver_tests driver_tests.cpp)
brinemere_add_wine_test(interface_tests interface_tests.cpp)
brinemere_add_wine_test(input_tests input_tests.cpp)
brinemere_add_wine_test(behavior_tests behavior_tests.cpp)
brinemere_add_wine_test(attraction_tests attraction_tests.cpp)
brinemere_add_wine_test(session_file_tests session_file_tests.cpp)
# The saves' Windows side (MoveFileExA); the shared file tests use POSIX calls (resource
# limits, narrow paths from std::filesystem) that have no mingw equivalent.
brinemere_add_wine_test(save_windows_tests save_windows_tests.cpp)

# The Linux brinemere-cli checks what the Windows programs write; without it these tests are
# left out (./build.sh windows-test passes the one of the Linux build).
set(BRINEMERE_LINUX_CLI "" CACHE FILEPATH "The Linux brinemere-cli, for the tests that compare with it")
if(BRINEMERE_LINUX_CLI)
  add_test(NAME wine.SamePoolAsLinux
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_same_pool_test.sh ${wine_run}
                   ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:brinemere-cli> ${BRINEMERE_LINUX_CLI} 30000 10000)
  set_tests_properties(wine.SamePoolAsLinux PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED wine_server)
  add_test(NAME wine.ParallelSavesOfOneName
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_parallel_saves_test.sh ${wine_run}
                   ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:brinemere-cli> ${BRINEMERE_LINUX_CLI} 8 4)
  set_tests_properties(wine.ParallelSavesOfOneName PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine_server)
  add_test(NAME wine.ProvenanceAsOnLinux
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_provenance_test.sh ${wine_run}
                   ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:brinemere-cli> ${BRINEMERE_LINUX_CLI})
  set_tests_properties(wine.ProvenanceAsOnLinux PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine_server)
  # The Linux window beside the Linux brinemere-cli records the session.
  get_filename_component(linux_programs ${BRINEMERE_LINUX_CLI} DIRECTORY)
  add_test(NAME wine.LinuxSessionReplays
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_session_test.sh ${wine_run}
                   ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:brinemere-cli> ${linux_programs}/brinemere
                   ${BRINEMERE_LINUX_CLI})
  # Run alone: with Wine programs running beside it, the Linux window was seen to find no X
  # display at start ("x11 not available") though its Xvfb was listening; alone it opened every time.
  set_tests_properties(wine.LinuxSessionReplays PROPERTIES TIMEOUT 600 RESOURCE_LOCK x_server RUN_SERIAL TRUE
                                                     FIXTURES_REQUIRED wine_server)
  if(BRINEMERE_APP)
    add_test(NAME wine.WindowEndToEnd
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_window_test.sh $<TARGET_FILE:brinemere>
                     ${BRINEMERE_LINUX_CLI} ${CMAKE_BINARY_DIR})
    # A prefix of the test's own is made first: a minute or more.
    set_tests_properties(wine.WindowEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK x_server)
    # The window's whole-number pixel scaling, in a prefix of its own as well.
    add_test(NAME wine.WindowScaling
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_scale_test.sh $<TARGET_FILE:brinemere>
                     ${BRINEMERE_LINUX_CLI} ${CMAKE_BINARY_DIR})
    set_tests_properties(wine.WindowScaling PROPERTIES TIMEOUT 600 RESOURCE_LOCK x_server)
    # Two windows in one folder, the end of the session, a recording's name Windows would change.
    add_test(NAME wine.WindowAutosave
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_autosave_test.sh $<TARGET_FILE:brinemere>
                     ${BRINEMERE_LINUX_CLI} ${CMAKE_BINARY_DIR})
    set_tests_properties(wine.WindowAutosave PROPERTIES TIMEOUT 600 RESOURCE_LOCK x_server)
  endif()
else()
  message(STATUS "BRINEMERE_LINUX_CLI is not set: the Wine tests that compare with Linux are left out")
endif()
