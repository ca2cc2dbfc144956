# Hardening: what can hurt the game is input, time and the window system.
#   make prueba-aguante     a random-play soak under the sanitizers (part of make test)
#   make soak               a long soak in the release build; SOAK_SEMILLA=N replays a run
#   make prueba-valgrind    memcheck on a scripted session of several games
#   make prueba-memoria     peak memory after 1000 games against after 10
#   make prueba-estatica    cppcheck and clang-tidy (.clang-tidy) on src/
#   make prueba-endurecido  the release binary's hardening flags
# The window and terminal checks are tests of tests/endurecimiento, run by
# ctest with the others (the window ones under Xvfb, label ventana).
.PHONY: prueba-aguante soak prueba-valgrind prueba-memoria prueba-estatica prueba-endurecido

ENDURECIMIENTO := tests/endurecimiento
AGUANTE_PASADAS ?= 500000
AGUANTE_SEMILLA ?= 1
SOAK_PASADAS ?= 1000000
SOAK_SEMILLA ?= $(shell date +%s)

# A fault leaves its picture as aguante_fallo.png in the build directory.
prueba-aguante: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(ENDURECIMIENTO)/aguante $(AGUANTE_PASADAS) $(AGUANTE_SEMILLA)

soak: build
	cd build && $(ENDURECIMIENTO)/aguante $(SOAK_PASADAS) $(SOAK_SEMILLA)

prueba-valgrind: deps-pruebas build
	valgrind -q --error-exitcode=99 --leak-check=full \
	  --errors-for-leak-kinds=definite,indirect,possible \
	  build/colorines-guion $(ENDURECIMIENTO)/sesion.guion

prueba-memoria: build
	$(ENDURECIMIENTO)/compara_memoria.sh build/$(ENDURECIMIENTO)/muchas_partidas

# clang-tidy reads the compile commands of a configure-only tree; the browser
# machine and its main are built by emscripten and checked against its
# headers by prueba-estatica-web (mk/web.mk).
#   useStlAlgorithm, shadowFunction, constParameter, constVariable: style
#     advice, not faults; int86 keeps its classic signature.
#   unreadVariable in procesos.cpp: the game's locals take their start-up
#     values even where every game sets them again.
#   knownConditionTrueFalse in graficos.cpp: the row width depends on the
#     machine, so a branch is dead on one and live on another.
prueba-estatica: deps-pruebas
	cppcheck --std=c++20 --enable=warning,style,performance,portability --inline-suppr \
	  --error-exitcode=1 --quiet -I src \
	  --suppress=useStlAlgorithm --suppress=shadowFunction \
	  --suppress=constParameter --suppress=constVariable \
	  --suppress=unreadVariable:src/juego/procesos.cpp \
	  --suppress=knownConditionTrueFalse:src/plataforma/graficos.cpp \
	  src
	cmake -S . -B build-estatico -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DCOLORINES_TESTS=OFF -DCOLORINES_BENCH=OFF >/dev/null
	set -o pipefail; find src -name '*.cpp' -not -path 'src/plataforma/web/*' -not -path src/principal_web.cpp | sort | \
	  xargs -P $(JOBS) -n 1 clang-tidy -p build-estatico --quiet 2>&1 | \
	  { grep -v ' warnings\? generated\.$$' || true; }

prueba-endurecido: build
	$(ENDURECIMIENTO)/comprueba_endurecido.sh build/colorines

PRUEBAS_EXTRA += prueba-aguante prueba-valgrind prueba-memoria prueba-estatica prueba-endurecido
