# CHANGELOG.md is the one list of changes, the one people read. From it come
# the changelog in Debian's format that the package carries and the release
# entries of the metainfo, so that neither is ever kept by hand.
#
# An entry is a heading "## VERSION (YYYY-MM-DD)", newest first, followed by
# items "- text"; an item goes on in lines indented by two spaces. Anything
# before the first heading is an introduction for people and is left out.

# Debian's changelog lines stay within this width, indentation included.
set(COLORINES_ANCHO_DE_CAMBIOS 78)

# "Tue, 22 Dec 2026 00:00:00 +0000" for a YYYY-MM-DD date. The day of the week
# by Sakamoto's method: CMake cannot read a date, only write today's.
function(colorines_fecha_rfc2822 fecha salida)
  if(NOT fecha MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "not a YYYY-MM-DD date: ${fecha}")
  endif()
  math(EXPR ano "${CMAKE_MATCH_1}")
  math(EXPR mes "1${CMAKE_MATCH_2} - 100")
  math(EXPR dia "1${CMAKE_MATCH_3} - 100")
  set(desplazamientos 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${mes} - 1")
  list(GET desplazamientos ${i} desplazamiento)
  set(a ${ano})
  if(mes LESS 3)
    math(EXPR a "${a} - 1")
  endif()
  math(EXPR dia_semana "(${a} + ${a} / 4 - ${a} / 100 + ${a} / 400 + ${desplazamiento} + ${dia}) % 7")
  set(dias Sun Mon Tue Wed Thu Fri Sat)
  set(meses Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET dias ${dia_semana} nombre_del_dia)
  list(GET meses ${i} nombre_del_mes)
  set(${salida} "${nombre_del_dia}, ${CMAKE_MATCH_3} ${nombre_del_mes} ${ano} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# One item as Debian writes it: "  * " and then the words, wrapped, with the
# lines after the first indented to the text.
function(colorines_item_debian texto salida)
  string(REPLACE ";" "@PUNTO_Y_COMA@" texto "${texto}")
  string(REGEX REPLACE "[ \t]+" ";" palabras "${texto}")
  set(resultado "")
  set(linea "  *")
  foreach(palabra IN LISTS palabras)
    string(REPLACE "@PUNTO_Y_COMA@" ";" medida "${linea} ${palabra}")
    string(LENGTH "${medida}" largo)
    if(largo GREATER COLORINES_ANCHO_DE_CAMBIOS AND NOT linea STREQUAL "  *" AND NOT linea STREQUAL "   ")
      string(APPEND resultado "${linea}\n")
      set(linea "   ")
    endif()
    string(APPEND linea " ${palabra}")
  endforeach()
  string(APPEND resultado "${linea}\n")
  string(REPLACE "@PUNTO_Y_COMA@" ";" resultado "${resultado}")
  set(${salida} "${resultado}" PARENT_SCOPE)
endfunction()

function(colorines_escapa_xml texto salida)
  string(REPLACE "&" "&amp;" texto "${texto}")
  string(REPLACE "<" "&lt;" texto "${texto}")
  string(REPLACE ">" "&gt;" texto "${texto}")
  # Code marks are for reading the Markdown, not for a software centre.
  string(REPLACE "`" "" texto "${texto}")
  set(${salida} "${texto}" PARENT_SCOPE)
endfunction()

# Reads FICHERO and sets, in the caller:
#   <prefijo>_DEBIAN    the changelog in Debian's format, every entry signed
#                       by MANTENEDOR
#   <prefijo>_RELEASES  the <release> elements of the metainfo
#   <prefijo>_PRIMER_ANO, <prefijo>_ULTIMO_ANO  the years of the oldest and the
#                       newest entry
function(colorines_lee_cambios fichero paquete mantenedor prefijo)
  file(READ "${fichero}" texto)
  # CMake lists are split at semicolons: keep the text's own out of the way.
  string(REPLACE ";" "@PUNTO_Y_COMA@" texto "${texto}")
  string(REPLACE "\n" ";" lineas "${texto}")

  set(entradas "")
  set(version "")
  set(n_linea 0)
  foreach(linea IN LISTS lineas)
    math(EXPR n_linea "${n_linea} + 1")
    string(REPLACE "@PUNTO_Y_COMA@" ";" linea "${linea}")
    if(linea MATCHES "^## ")
      if(NOT linea MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        message(FATAL_ERROR "${fichero}:${n_linea}: a heading must read '## VERSION (YYYY-MM-DD)'")
      endif()
      set(version "${CMAKE_MATCH_1}")
      set(fecha_${version} "${CMAKE_MATCH_2}")
      set(items_${version} "")
      set(n_items_${version} 0)
      list(APPEND entradas "${version}")
    elseif(version STREQUAL "" OR linea MATCHES "^[ \t]*$")
      # The introduction, or a blank line.
    elseif(linea MATCHES "^- (.+)$")
      math(EXPR n "${n_items_${version}} + 1")
      set(n_items_${version} ${n})
      set(item_${version}_${n} "${CMAKE_MATCH_1}")
    elseif(linea MATCHES "^  +(.+)$" AND n_items_${version} GREATER 0)
      set(n ${n_items_${version}})
      string(APPEND item_${version}_${n} " ${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${fichero}:${n_linea}: expected an item '- ...' or its continuation, "
                          "indented by two spaces")
    endif()
  endforeach()
  if(NOT entradas)
    message(FATAL_ERROR "${fichero}: no entry '## VERSION (YYYY-MM-DD)'")
  endif()

  set(debian "")
  set(releases "")
  foreach(version IN LISTS entradas)
    if(n_items_${version} EQUAL 0)
      message(FATAL_ERROR "${fichero}: the entry for ${version} lists no change")
    endif()
    colorines_fecha_rfc2822("${fecha_${version}}" fecha)
    if(NOT debian STREQUAL "")
      string(APPEND debian "\n")
    endif()
    string(APPEND debian "${paquete} (${version}) unstable; urgency=medium\n\n")
    string(APPEND releases "    <release version=\"${version}\" date=\"${fecha_${version}}\">\n"
                           "      <description>\n        <ul>\n")
    foreach(n RANGE 1 ${n_items_${version}})
      colorines_item_debian("${item_${version}_${n}}" item)
      string(APPEND debian "${item}")
      colorines_escapa_xml("${item_${version}_${n}}" item)
      string(APPEND releases "          <li>${item}</li>\n")
    endforeach()
    string(APPEND debian "\n -- ${mantenedor}  ${fecha}\n")
    string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
  endforeach()

  list(GET entradas 0 nueva)
  list(GET entradas -1 primera)
  string(SUBSTRING "${fecha_${nueva}}" 0 4 ultimo_ano)
  string(SUBSTRING "${fecha_${primera}}" 0 4 primer_ano)
  set(${prefijo}_DEBIAN "${debian}" PARENT_SCOPE)
  set(${prefijo}_RELEASES "${releases}" PARENT_SCOPE)
  set(${prefijo}_PRIMER_ANO "${primer_ano}" PARENT_SCOPE)
  set(${prefijo}_ULTIMO_ANO "${ultimo_ano}" PARENT_SCOPE)
endfunction()
