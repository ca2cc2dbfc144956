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

# Binding every symbol at start-up lets the loader make the relocations
# read-only before the program runs (full RELRO), as distributions harden
# what they ship.
target_link_options(colorines PRIVATE -Wl,-z,relro -Wl,-z,now)

install(TARGETS colorines RUNTIME DESTINATION "${COLORINES_INSTALL_GAMESDIR}")
# The compilers' banners in .comment are of no use to anyone running the
# game; stripping keeps them, so they are taken out here, on the installed
# copy only.
install(CODE "
  if(IS_ABSOLUTE \"${COLORINES_INSTALL_GAMESDIR}\")
    set(instalado \"\$ENV{DESTDIR}${COLORINES_INSTALL_GAMESDIR}/colorines\")
  else()
    set(instalado \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${COLORINES_INSTALL_GAMESDIR}/colorines\")
  endif()
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                          \"\${instalado}\" COMMAND_ERROR_IS_FATAL ANY)
")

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

# Whoever builds the package answers for it, so the maintainer is theirs to
# set. The default claims nobody's address: the .invalid top-level domain is
# reserved never to exist (RFC 2606, RFC 6761), so no mail can reach anyone
# by mistake. It has a second label because lintian takes a host without a
# dot for a typing mistake (bogus-mail-host), and colorines.invalid is as
# reserved as invalid itself.
set(COLORINES_MANTENEDOR "The Colorines authors <colorines@colorines.invalid>"
    CACHE STRING "Maintainer written into the Debian package and its changelog")
# The project's home: the page of its repository on a forge laid out as
# GitHub's (issues under /issues, files under /raw/main/). Empty, the default,
# means the project has no address of its own, and the metadata then names
# none rather than one it does not own.
set(COLORINES_PAGINA "" CACHE STRING "Address of the project's home page, e.g. https://github.com/OWNER/colorines")
string(REGEX REPLACE "/+$" "" COLORINES_PAGINA_SIN_BARRA "${COLORINES_PAGINA}")
# It goes into XML and into the package's fields as it is.
if(COLORINES_PAGINA_SIN_BARRA AND NOT COLORINES_PAGINA_SIN_BARRA MATCHES "^https?://[^<>&\"' \t\n]+$")
  message(FATAL_ERROR "COLORINES_PAGINA must be a plain http(s) address: ${COLORINES_PAGINA}")
endif()

set(COLORINES_INSTALACION_DIR "${CMAKE_CURRENT_BINARY_DIR}/instalacion")
file(MAKE_DIRECTORY "${COLORINES_INSTALACION_DIR}")

# The releases of the metainfo and the package's changelog, from CHANGELOG.md.
include("${COLORINES_PAQUETE_DIR}/cambios.cmake")
colorines_lee_cambios("${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md" colorines "${COLORINES_MANTENEDOR}"
                      COLORINES_CAMBIOS)

set(COLORINES_METAINFO_DIRECCIONES "")
set(COLORINES_METAINFO_CAPTURAS "")
if(COLORINES_PAGINA_SIN_BARRA)
  string(CONCAT COLORINES_METAINFO_DIRECCIONES
         "  <url type=\"homepage\">${COLORINES_PAGINA_SIN_BARRA}</url>\n"
         "  <url type=\"bugtracker\">${COLORINES_PAGINA_SIN_BARRA}/issues</url>\n")
  set(imagenes "${COLORINES_PAGINA_SIN_BARRA}/raw/main/docs/imagenes")
  string(CONCAT COLORINES_METAINFO_CAPTURAS
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>A game in progress</caption>\n"
         "      <caption xml:lang=\"es\">Una partida en juego</caption>\n"
         "      <image type=\"source\" width=\"640\" height=\"480\">${imagenes}/partida.png</image>\n"
         "    </screenshot>\n"
         "    <screenshot>\n"
         "      <caption>The board as a new game deals it</caption>\n"
         "      <caption xml:lang=\"es\">El tablero de una partida nueva</caption>\n"
         "      <image type=\"source\" width=\"640\" height=\"480\">${imagenes}/inicio.png</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()
set(COLORINES_METAINFO_RELEASES "${COLORINES_CAMBIOS_RELEASES}")
set(COLORINES_METAINFO "${COLORINES_INSTALACION_DIR}/${COLORINES_ID}.metainfo.xml")
configure_file("${COLORINES_PAQUETE_DIR}/${COLORINES_ID}.metainfo.xml.in" "${COLORINES_METAINFO}" @ONLY)
install(FILES "${COLORINES_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Manual pages are kept compressed, as man and the package tools expect; -n
# leaves the name and time out, so every build gives the same bytes. The
# same goes for the changelog.
function(colorines_comprime origen destino)
  add_custom_command(OUTPUT "${destino}"
                     COMMAND gzip -9n -c "${origen}" > "${destino}"
                     DEPENDS "${origen}"
                     COMMENT "Compressing ${origen}")
endfunction()

configure_file("${COLORINES_PAQUETE_DIR}/colorines.6.in" "${COLORINES_INSTALACION_DIR}/colorines.6" @ONLY)
colorines_comprime("${COLORINES_INSTALACION_DIR}/colorines.6" "${COLORINES_INSTALACION_DIR}/colorines.6.gz")
install(FILES "${COLORINES_INSTALACION_DIR}/colorines.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The package is built by the project itself, so it is a native package: its
# changelog in Debian's format is changelog.gz, not changelog.Debian.gz.
file(WRITE "${COLORINES_INSTALACION_DIR}/changelog" "${COLORINES_CAMBIOS_DEBIAN}")
colorines_comprime("${COLORINES_INSTALACION_DIR}/changelog" "${COLORINES_INSTALACION_DIR}/changelog.gz")

# The copyright file in Debian's machine-readable format, with the licence's
# text taken from LICENSE, so the two cannot disagree. Everything the package
# ships is the project's own work: the program, the icons it paints at build
# time, the font drawn in its source, the texts and the metadata.
file(READ "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" COLORINES_LICENCIA)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(FIND "${COLORINES_LICENCIA}" "Permission is hereby granted" inicio)
if(inicio LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's text")
endif()
string(SUBSTRING "${COLORINES_LICENCIA}" ${inicio} -1 COLORINES_LICENCIA)
string(STRIP "${COLORINES_LICENCIA}" COLORINES_LICENCIA)
# In that format a licence's text is indented by one space, with " ." for an
# empty line.
string(REGEX REPLACE "\n\n" "\n.\n" COLORINES_LICENCIA "${COLORINES_LICENCIA}")
string(REGEX REPLACE "\n" "\n " COLORINES_LICENCIA "${COLORINES_LICENCIA}")
set(COLORINES_LICENCIA " ${COLORINES_LICENCIA}")
if(COLORINES_CAMBIOS_PRIMER_ANO STREQUAL COLORINES_CAMBIOS_ULTIMO_ANO)
  set(COLORINES_ANOS "${COLORINES_CAMBIOS_PRIMER_ANO}")
else()
  set(COLORINES_ANOS "${COLORINES_CAMBIOS_PRIMER_ANO}-${COLORINES_CAMBIOS_ULTIMO_ANO}")
endif()
set(COLORINES_FUENTE "")
if(COLORINES_PAGINA_SIN_BARRA)
  set(COLORINES_FUENTE "Source: ${COLORINES_PAGINA_SIN_BARRA}\n")
endif()
configure_file("${COLORINES_PAQUETE_DIR}/copyright.in" "${COLORINES_INSTALACION_DIR}/copyright" @ONLY)

add_custom_target(documentos ALL DEPENDS "${COLORINES_INSTALACION_DIR}/colorines.6.gz"
                                         "${COLORINES_INSTALACION_DIR}/changelog.gz")
install(FILES "${COLORINES_INSTALACION_DIR}/copyright" "${COLORINES_INSTALACION_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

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
set(CPACK_PACKAGE_VENDOR "The Colorines authors")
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
# The voice loads the speech service's client library only when it is
# turned on, so the package works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libspeechd2")
if(COLORINES_PAGINA_SIN_BARRA)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COLORINES_PAGINA_SIN_BARRA}")
endif()
include(CPack)
