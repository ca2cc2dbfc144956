# What `cmake --install` puts in place, and the Debian package made of it:
# the game in the games directory, its menu entry, icons, software-centre
# description and manual page, where desktops and package tools look for them.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/usr/local" CACHE PATH "Installation prefix" FORCE)
endif()
include(GNUInstallDirs)

# GNUInstallDirs has no games directory; Debian and the FHS keep games in
# <prefix>/games, beside bin.
set(COLORINES_INSTALL_GAMESDIR "games" CACHE PATH "Games directory, relative to the prefix")

set(COLORINES_ID "io.github.colorines.Colorines")
set(COLORINES_PAQUETE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/paquete")

install(TARGETS colorines RUNTIME DESTINATION "${COLORINES_INSTALL_GAMESDIR}")

# The menu entry names the game by its full path, since a desktop session's
# PATH often lacks the games directory. The prefix is only known when
# installing (cpack installs under its own), so the entry is written then.
set(COLORINES_ENTRADA "${CMAKE_CURRENT_BINARY_DIR}/instalacion/${COLORINES_ID}.desktop")
install(CODE "
  if(IS_ABSOLUTE \"${COLORINES_INSTALL_GAMESDIR}\")
    set(COLORINES_EJECUTABLE \"${COLORINES_INSTALL_GAMESDIR}/colorines\")
  else()
    set(COLORINES_EJECUTABLE \"\${CMAKE_INSTALL_PREFIX}/${COLORINES_INSTALL_GAMESDIR}/colorines\")
  endif()
  configure_file(\"${COLORINES_PAQUETE_DIR}/${COLORINES_ID}.desktop.in\"
                 \"${COLORINES_ENTRADA}\" @ONLY)
")
install(FILES "${COLORINES_ENTRADA}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

install(FILES "${COLORINES_PAQUETE_DIR}/${COLORINES_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# Manual pages are kept compressed, as man and the package tools expect; -n
# leaves the name and time out, so every build gives the same bytes.
set(COLORINES_MANUAL "${CMAKE_CURRENT_BINARY_DIR}/instalacion/colorines.6.gz")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/instalacion")
add_custom_command(OUTPUT "${COLORINES_MANUAL}"
                   COMMAND gzip -9n -c "${COLORINES_PAQUETE_DIR}/colorines.6" > "${COLORINES_MANUAL}"
                   DEPENDS "${COLORINES_PAQUETE_DIR}/colorines.6"
                   COMMENT "Compressing the manual page")
add_custom_target(manual ALL DEPENDS "${COLORINES_MANUAL}")
install(FILES "${COLORINES_MANUAL}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The icons are painted by the game's own cell painting on the virtual
# machine, at every build, so they always show the cells the game draws.
add_executable(colorines-icono tools/icono.cpp)
target_link_libraries(colorines-icono PRIVATE juego maquina_virtual PNG::PNG)

set(COLORINES_ICONOS_DIR "${CMAKE_CURRENT_BINARY_DIR}/iconos")
set(COLORINES_TAMANOS_DE_ICONO 48 64 128 256)
set(COLORINES_ICONOS "")
foreach(lado ${COLORINES_TAMANOS_DE_ICONO})
  list(APPEND COLORINES_ICONOS "${COLORINES_ICONOS_DIR}/${lado}x${lado}/colorines.png")
endforeach()
add_custom_command(OUTPUT ${COLORINES_ICONOS}
                   COMMAND colorines-icono "${COLORINES_ICONOS_DIR}"
                   DEPENDS colorines-icono
                   COMMENT "Painting the icons")
add_custom_target(iconos ALL DEPENDS ${COLORINES_ICONOS})
foreach(lado ${COLORINES_TAMANOS_DE_ICONO})
  install(FILES "${COLORINES_ICONOS_DIR}/${lado}x${lado}/colorines.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps")
endforeach()

# The baseline of the start-up benchmark: the least SDL2 program that shows a
# frame. Not installed.
add_executable(ventana_minima tools/ventana_minima.cpp)
target_link_libraries(ventana_minima PRIVATE PkgConfig::SDL2)

# The Debian package. Its dependencies are what dpkg-shlibdeps finds the
# binary linked against, never a hand-kept list.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "colorines")
set(CPACK_PACKAGE_VENDOR "The Colorines developers")
# Set it to whoever builds the package for a distribution.
set(COLORINES_MANTENEDOR "The Colorines developers <colorines@colorines.invalid>"
    CACHE STRING "Maintainer written into the Debian package")
set(CPACK_PACKAGE_CONTACT "${COLORINES_MANTENEDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-clearing puzzle for the mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "Clear a board of 25 by 15 coloured cells by clicking groups of two or more\n\
cells of the same colour, before the countdown dial runs out. Ten bombs\n\
remove single cells. The game's texts are in Spanish.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME "colorines")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
