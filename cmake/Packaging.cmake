# Installation and the Debian package. `cmake --install` puts the three programs, the menu
# entry, the icon, the manual pages, the AppStream metainfo, the copyright notice and the
# changelog where a Debian system looks for them; `cpack -G DEB` (what `./dev package` runs)
# wraps the same files into kestrion_<version>_<arch>.deb.
#
# The programs embed their resources (cmake/Resources.cmake), so nothing else is installed:
# no data folder, no maintainer scripts. The menu and icon caches are refreshed by the
# triggers of the packages that own them, and the settings in ~/.kestrion are made by the
# program on first use, never at installation.

include(GNUInstallDirs)

# All three in /usr/bin, not /usr/games: a root shell and many desktops' session PATHs lack
# /usr/games, and the menu entry's Exec=kestrion must find the program.
install(TARGETS kestrion kestrion-dev obcreate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(KESTRION_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${KESTRION_PACKAGING_DIR}/kestrion.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KESTRION_PACKAGING_DIR}/kestrion.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KESTRION_PACKAGING_DIR}/io.github.kestrion.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KESTRION_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages carry the version from project(), the changelog the maintainer. Debian
# wants both compressed, with no name or time stamp in the gzip header so that the same text
# always packs to the same bytes. They are compressed at installation, so that a build that
# installs nothing (the test builds) does no packaging work.
set(KESTRION_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
function(kestrion_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(configured ${KESTRION_GENERATED_DIR}/${name})
  configure_file(${source} ${configured} @ONLY)
  install(CODE "execute_process(COMMAND gzip -9 -n -c \"${configured}\"
    OUTPUT_FILE \"${configured}.gz\" COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES ${configured}.gz DESTINATION ${destination})
endfunction()
foreach(page kestrion.6 kestrion-dev.1 obcreate.1)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  kestrion_install_gzipped(${KESTRION_PACKAGING_DIR}/man/${page}
    ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
set(KESTRION_PACKAGE_MAINTAINER "The Kestrion developers <kestrion@example.org>" CACHE STRING
  "The Maintainer of the Debian package and of its changelog: name and e-mail address")
kestrion_install_gzipped(${KESTRION_PACKAGING_DIR}/changelog ${CMAKE_INSTALL_DOCDIR})
# Section games with the programs outside /usr/games is deliberate (see the programs' rule above).
install(FILES ${KESTRION_PACKAGING_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestrion)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrion developers")
set(CPACK_PACKAGE_CONTACT "${KESTRION_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess program with its own engine")
# CPack indents these lines and turns the empty one into " ." as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrion opens a window with the board, the engine's thinking and the
game's moves, in which you play chess against its engine at a chosen
strength, with or without a clock, or let two engines play. Games load
from and save to PGN files and positions paste as FEN; take-backs, hints,
draw offers and an analysis mode are at hand.

The same program is a chess engine for graphical board programs that speak
the XBoard or the UCI protocol (kestrion xboard, kestrion uci).
kestrion-dev runs the rules and the engines from the command line (perft,
searches, benchmarks) and obcreate makes an opening book from PGN files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the programs' libraries (Qt 6, pugixml, the C++ runtime) and writes
# the Depends field with the versions that Debian's symbol files ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# A source package is no goal here; should someone make one, it holds no builds.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")
include(CPack)
