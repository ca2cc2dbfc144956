# Two commands set everything up on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs every test
SHELL := /bin/bash
JOBS ?= $(shell nproc)
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

PAQUETES_JUEGO := cmake g++ make pkg-config libsdl2-dev libpng-dev \
	libgtest-dev libgmock-dev libbenchmark-dev
# The browser edition: Debian's emscripten (its optimiser needs node-acorn),
# binaryen, and python3 to serve the site; its tests drive Debian's chromium.
# npm comes from Debian only where no npm command exists (mk/web.mk): the
# node on some machines is not Debian's, and Debian's npm conflicts with it.
PAQUETES_WEB := emscripten node-acorn binaryen esbuild python3
PAQUETES_PRUEBAS := $(PAQUETES_JUEGO) $(PAQUETES_WEB) chromium firefox-esr webkit2gtk-driver clang libclang-rt-14-dev \
	xvfb xauth xdotool imagemagick x11-apps x11-utils openbox wmctrl libx11-dev \
	desktop-file-utils appstream lintian valgrind cppcheck clang-tidy tmux dpkg-dev file

define instala
	@faltan=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$faltan" ]; then \
	  echo "Installing:" $$faltan; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$faltan; \
	fi
endef

.PHONY: all play test bench deps-juego deps-pruebas build build-asan prueba-normal prueba-asan prueba-ventana

all: build

deps-juego:
	$(call instala,$(PAQUETES_JUEGO))

deps-pruebas:
	$(call instala,$(PAQUETES_PRUEBAS))

build: deps-juego
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLORINES_WERROR=ON
	cmake --build build -j $(JOBS)

play: build
	./build/colorines

build-asan: deps-pruebas
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCOLORINES_SANITIZE=ON -DCOLORINES_BENCH=OFF -DCOLORINES_WERROR=ON
	cmake --build build-asan -j $(JOBS)

prueba-normal: deps-pruebas build
	cd build && ctest --output-on-failure -j $(JOBS) -LE ventana

prueba-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE ventana

prueba-ventana: deps-pruebas build
	tools/con_xvfb.sh bash -c 'cd build && ctest --output-on-failure -L ventana'

# Each mk/*.mk file adds its own targets, and the checks that make test runs
# to PRUEBAS_EXTRA.
PRUEBAS_EXTRA :=
include $(sort $(wildcard mk/*.mk))

# Every part runs, even after one has failed, and a table at the end gives
# each one's result and time; make test fails when any part failed. What
# most parts need is made first, once (tools/cada_parte.sh).
PARTES_DE_TEST = prueba-normal prueba-asan prueba-ventana $(PRUEBAS_EXTRA)
PREVIOS_DE_TEST = deps-pruebas deps-web-pruebas build build-asan web
test:
	@tools/cada_parte.sh "$(MAKE)" "$(PREVIOS_DE_TEST)" $(PARTES_DE_TEST)

# The benchmarks that show frames in a real window run inside Xvfb, as the
# start-up one does; the others need no display.
BENCH_CON_PANTALLA := bench_presenta
bench: deps-pruebas build
	@for b in build/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  case " $(BENCH_CON_PANTALLA) " in \
	    *" $$(basename "$$b") "*) tools/con_xvfb.sh "$$b" ;; \
	    *) "$$b" ;; \
	  esac || exit 1; \
	done
