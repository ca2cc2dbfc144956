# The browser edition: the same game and platform services, the browser
# machine of src/plataforma/web, built by emscripten (emcmake) into a folder
# of static files. Included by the top-level CMakeLists.txt in place of the
# native build.
#   COLORINES_ICONO   the native build's colorines-icono, which paints the icons
#   COLORINES_LICENCIA_PROPIA  our licence (LICENSE at the root by default)

set(COLORINES_ICONO "" CACHE FILEPATH "The native build's colorines-icono")
set(COLORINES_LICENCIA_PROPIA "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" CACHE FILEPATH
    "The licence of the game, copied to the site")

add_compile_options(-Wall -Wextra)
if(COLORINES_WERROR)
  add_compile_options(-Werror)
endif()

# The board's geometry comes from beside the programs, as for the window.
file(GLOB WEB_FUENTES CONFIGURE_DEPENDS
     src/plataforma/*.cpp src/plataforma/web/*.cpp src/juego/*.cpp src/programa/geometria.cpp)
# A recording goes to a file only from the window; the page has no files.
list(FILTER WEB_FUENTES EXCLUDE REGEX "fichero_de_grabacion\\.cpp$")
# The version, which the recordings name; the page shows no release date.
set(COLORINES_FECHA "")
configure_file(src/programa/version.h.in generado/programa/version.h @ONLY)
add_executable(colorines src/principal_web.cpp ${WEB_FUENTES})
target_include_directories(colorines PRIVATE src "${CMAKE_CURRENT_BINARY_DIR}/generado")
# -Oz, with the compiler's inliner on: this emscripten turns -Os and -Oz
# into -fno-inline-functions, which left every accessor of the standard
# library (a vector's size(), std::max) as a call of its own, a function
# in the module and a call in every loop for the browser's baseline
# compiler. Inlined, the module is some 3.6 KB smaller compressed and the
# load some 60 ms shorter on a slowed phone.
# Bulk memory (memory.fill, memory.copy; every browser since 2021) clears and
# copies the screen's buffers in one instruction instead of a byte loop.
# Sign extension and saturating float-to-int conversion came to browsers
# before bulk memory did; each takes one instruction where the first
# WebAssembly needed several: some 110 bytes fewer, compressed.
set(WEB_INSTRUCCIONES -mbulk-memory -msign-ext -mnontrapping-fptoint)
target_compile_options(colorines PRIVATE -Oz -sINLINING_LIMIT=0 -flto -fno-rtti ${WEB_INSTRUCCIONES})
# Nothing in the program catches an exception, and a throw from the
# standard library's templates (a vector or a string too long for memory)
# then stops the program as an abort would; compiled without exceptions they
# call abort, and the type information a throw needs stays out of the
# module. The font's table checks its drawings at compile time by throwing.
set(WEB_SIN_EXCEPCIONES src/principal_web.cpp ${WEB_FUENTES})
list(FILTER WEB_SIN_EXCEPCIONES EXCLUDE REGEX "fuente8x8\\.cpp$")
set_source_files_properties(${WEB_SIN_EXCEPCIONES} PROPERTIES COMPILE_OPTIONS -fno-exceptions)
# The sharp scaler is compiled as the rest is. Compiled -O3 and outside the
# link's optimisation (which works for size over the whole module, -Oz, and
# would undo a file's own level), it ran some 20 to 30% faster in the page,
# for some 830 bytes more compressed; its algorithm alone keeps it within
# twice the native scaler's time, so the bytes are saved.

# Asyncify lets the game's blocking loop give the browser control while it
# waits. It instruments every function that may be on the stack during a
# wait, and a call through a pointer (the machine's virtual functions) may be
# any function; the ones below never wait (the formatting of text, the
# clock's and the recorder's helpers, the present; the narrator, which reads
# pictures and tells; the page's calls, colorines_*, which come in while the
# game waits and return; a key put in the queue), and leaving them out makes
# the module smaller: the last four, some 1.2 KB compressed.
set(WEB_NUNCA_ESPERAN
    "__wrap_*" "plataforma::printf*" "std::*" "dynCall_*" "pinta_bombas*"
    "recoge_tiempo*" "*::lee_calendario*" "*::lo_que_ve_el_juego*"
    "*::presenta_si_hace_falta*" "*::vacia*" "colorines_*" "plataforma::Narrador::*"
    "*::pon_tecla*" "*::anota_las_formas_si_cambian*")
list(JOIN WEB_NUNCA_ESPERAN "," WEB_NUNCA_ESPERAN_LISTA)
set(WEB_ENLACE
    -Oz -flto ${WEB_INSTRUCCIONES}
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 "-sASYNCIFY_REMOVE=[${WEB_NUNCA_ESPERAN_LISTA}]"
    -Wl,--wrap=vsnprintf -Wl,--wrap=snprintf -Wl,--wrap=__rem_pio2_large -Wl,--wrap=write
    -sMODULARIZE -sEXPORT_NAME=Colorines
    -sENVIRONMENT=web -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2
    -sMALLOC=emmalloc -sSUPPORT_ERRNO=0 -sTOTAL_STACK=262144
    "-sINCOMING_MODULE_JS_API=[pagina,instantiateWasm,onRuntimeInitialized,onAbort,quit]"
    "-sEXPORTED_RUNTIME_METHODS=[HEAPU8]")
target_link_options(colorines PRIVATE ${WEB_ENLACE})
# Binaryen's optimiser once more over the finished module, until it can do
# no better: some 170 bytes fewer to download, compressed. It also inlines
# the standard library's one-line accessors (std::array's operator[]) that
# the compiler left as calls: a smaller module, and the picture's conversion
# at each present without three calls a pixel, 4 ms less for the first one
# in the baseline compiler. Flattening the code and rebuilding its control
# flow from scratch (--flatten --rereloop) before the last rounds finds
# some 130 bytes more.
find_program(WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET colorines POST_BUILD
  COMMAND "${WASM_OPT}" -Oz --converge --always-inline-max-function-size=6
          --flatten --rereloop -Oz -Oz
          --mvp-features --enable-mutable-globals --enable-bulk-memory --enable-sign-ext --enable-nontrapping-float-to-int
          "$<TARGET_FILE_DIR:colorines>/colorines.wasm" -o "$<TARGET_FILE_DIR:colorines>/colorines.wasm"
  VERBATIM)

# The site: the page and its files from web/, the module and its script, the
# icons, the licences; one build identifier in every file name the page asks
# for, so that no cache can mix two builds.
set(WEB_SITIO "${CMAKE_CURRENT_BINARY_DIR}/sitio")
file(GLOB WEB_PLANTILLAS CONFIGURE_DEPENDS web/*.html web/*.js web/*.css web/*.webmanifest)
add_custom_target(sitio ALL
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tools/empaqueta_web.sh"
          "${CMAKE_CURRENT_SOURCE_DIR}" "$<TARGET_FILE_DIR:colorines>" "${WEB_SITIO}"
          "${PROJECT_VERSION}" "${COLORINES_ICONO}" "${COLORINES_LICENCIA_PROPIA}"
  DEPENDS colorines ${WEB_PLANTILLAS} tools/empaqueta_web.sh tools/licencia_web.sh
  COMMENT "Putting the site together in ${WEB_SITIO}"
  VERBATIM)
