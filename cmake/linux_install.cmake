# What `cmake --install` and the .deb put on a Linux system: the two programs, their man pages
# (help2man, from the programs' own --help), the desktop entry, the icons at the desktop's sizes
# and as SVG, the AppStream metadata, the bash completion, and the licence and copyright.
include(GNUInstallDirs)

set(BRINEMERE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(BRINEMERE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_files ${BRINEMERE_ICON_DIR}/brinemere.svg ${BRINEMERE_ICON_DIR}/brinemere.ico)
foreach(size ${BRINEMERE_ICON_SIZES})
  list(APPEND icon_files ${BRINEMERE_ICON_DIR}/brinemere-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${BRINEMERE_ICON_DIR}
                   COMMAND brinemere-icon-files ${BRINEMERE_ICON_DIR}
                   DEPENDS brinemere-icon-files
                   COMMENT "Drawing the icons")
add_custom_target(brinemere_icons ALL DEPENDS ${icon_files})

find_program(HELP2MAN help2man)
set(man_pages)
if(HELP2MAN)
  set(man_programs brinemere-cli)
  if(BRINEMERE_APP)
    list(APPEND man_programs brinemere)
  endif()
  foreach(program ${man_programs})
    if(program STREQUAL "brinemere")
      set(description "the Brinemere pool in a window")
    else()
      set(description "headless runs, genome growth, pool summaries and family trees of Brinemere")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(compressed_page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    set(include ${CMAKE_BINARY_DIR}/man/${program}.h2m)
    if(program STREQUAL "brinemere-cli")
      set(write_include ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:${program}> -DOUTPUT=${include}
                        -P ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake)
    else()
      set(write_include ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/linux/brinemere.h2m ${include})
    endif()
    add_custom_command(OUTPUT ${page} ${compressed_page}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${write_include}
                       COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --include=${include}
                               "--name=${description}" --output=${page} $<TARGET_FILE:${program}>
                       COMMAND gzip -9 -n -f -k ${page}
                       DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake ${CMAKE_SOURCE_DIR}/platform/linux/brinemere.h2m
                       COMMENT "Writing the man page of ${program}" VERBATIM)
    list(APPEND man_pages ${compressed_page})
  endforeach()
  add_custom_target(brinemere_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man pages (install Debian's help2man)")
endif()

install(TARGETS brinemere-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(BRINEMERE_APP)
  install(TARGETS brinemere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/org.brinemere.Brinemere.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/org.brinemere.Brinemere.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size ${BRINEMERE_ICON_SIZES})
    install(FILES ${BRINEMERE_ICON_DIR}/brinemere-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brinemere.png)
  endforeach()
  install(FILES ${BRINEMERE_ICON_DIR}/brinemere.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/brinemere-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME brinemere-cli)
install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/brinemere-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME brinemere)
install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian keeps a package's change log compressed, without a time stamp in the gzip header.
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/platform/linux/changelog > ${changelog}
                   DEPENDS ${CMAKE_SOURCE_DIR}/platform/linux/changelog)
add_custom_target(brinemere_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CITATION.cff DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ./build.sh package: a .deb whose dependencies dpkg-shlibdeps reads off the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brinemere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brinemere project")
set(CPACK_PACKAGE_CONTACT "The Brinemere project <brinemere@brinemere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artificial-life simulation of swimming, evolving paddlets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Paddlets grow bodies from byte genomes, swim by a fluid-force model, eat,\nand choose mates under one global attraction criterion, so evolution runs\nwhile one watches. brinemere shows the pool in a window; brinemere-cli runs\npools headless for experiments and records their family trees.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME brinemere_${PROJECT_VERSION}_amd64)
include(CPack)
