# The browser edition: the game in a web page, built by Debian's emscripten.
#   make web              build-web/sitio, a folder of static files for any web host
#   make play-web         builds it, serves it on 127.0.0.1 and opens the desktop's browser
#   make prueba-web       the page in headless Chromium (playwright-core), and in Firefox (puppeteer-core)
#                         and WebKit (WebKitWebDriver) too (part of make test)
#   make prueba-web-termina  a browser suite that fails ends with its failure, within its limit,
#                         leaving nothing running (part of make test)
#   make bench-web        sizes, load time, idle CPU and input latency (part of make bench)
.PHONY: deps-web deps-web-pruebas deps-npm web play-web prueba-web prueba-web-termina prueba-estatica-web bench-web

# The packages are in the Makefile's lists (PAQUETES_WEB, PAQUETES_PRUEBAS).
WEB_SITIO := build-web/sitio
WEB_PUERTO ?= 8640
# The game's licence, which the site carries.
WEB_LICENCIA ?= $(CURDIR)/LICENSE
# Emscripten's optimiser runs on whatever node there is, and finds Debian's
# acorn only through NODE_PATH.
WEB_ENTORNO := NODE_PATH=/usr/share/nodejs

deps-web:
	$(call instala,$(PAQUETES_WEB))

# playwright-core from the lock file, its install scripts not run: it
# drives Debian's chromium and downloads no browser of its own.
# npm writes its own record of the tree it installed, node_modules/.package-lock.json:
# while that is newer than the lock file, the tree is the lock file's, and
# each part of make test that drives a browser finds it there.
deps-web-pruebas: deps-pruebas
	@if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then \
	  command -v npm >/dev/null || $(MAKE) --no-print-directory deps-npm; \
	  echo npm ci --ignore-scripts --no-audit --no-fund; npm ci --ignore-scripts --no-audit --no-fund; \
	fi

deps-npm:
	$(call instala,npm)

# The icons are painted by the native build's colorines-icono.
web: deps-web build
	$(WEB_ENTORNO) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCOLORINES_WERROR=ON -DCOLORINES_ICONO=$(CURDIR)/build/colorines-icono \
	  -DCOLORINES_LICENCIA_PROPIA=$(WEB_LICENCIA)
	$(WEB_ENTORNO) cmake --build build-web -j $(JOBS)

play-web: web
	tools/sirve_web.sh $(WEB_SITIO) $(WEB_PUERTO)

# Every browser suite runs under tools/con_limite.sh: past its time limit it
# is stopped, with all it started, and fails saying so; and it gets a
# temporary directory of its own, removed after it. A suite that passes
# takes a fraction of its limit, on two loaded cores too.
WEB_LIMITE ?= 600
# The suites' commands, given the site.
WEB_CROMO = node tests/web/pruebas.mjs $(1) build/colorines-guion build/colorines-icono $(WEB_LICENCIA)
WEB_MOTORES = node tests/web/cada_motor.mjs $(1) build/colorines-guion

# Chromium's suite, on its paused clock, beside the one of every engine
# (cada_motor.mjs), which mostly waits on the real clock; the second one's
# report is kept apart and shown after the first, not mixed into it.
WEB_CADA_MOTOR := build-web/cada_motor.txt
prueba-web: deps-web-pruebas web
	set +e; tools/con_limite.sh $(WEB_LIMITE) "every engine's suite" \
	  $(call WEB_MOTORES,$(WEB_SITIO)) >$(WEB_CADA_MOTOR) 2>&1 & motores=$$!; \
	tools/con_limite.sh $(WEB_LIMITE) "chromium's suite" $(call WEB_CROMO,$(WEB_SITIO)); cromo=$$?; \
	wait $$motores; cada=$$?; cat $(WEB_CADA_MOTOR); \
	echo "prueba-web: chromium's suite $$cromo, every engine's $$cada"; [ $$cromo = 0 ] && [ $$cada = 0 ]

# A part of its own, not run beside prueba-web's suites: on two cores it
# would slow Chromium's suite by more than it takes alone.
prueba-web-termina: deps-web-pruebas web
	tools/prueba_web_termina.sh $(WEB_SITIO) $(WEB_LICENCIA)

bench-web: deps-web-pruebas web
	node bench/web/bench_web.mjs $(WEB_SITIO)

# The browser machine under clang-tidy, against emscripten's headers and C++
# library, for the module's target; the rest of src/ is checked natively.
# The version header is the native configuration's, as the module's is.
WEB_SISTEMA := /usr/share/emscripten/cache/sysroot
prueba-estatica-web: deps-pruebas deps-web
	cmake -S . -B build-estatico -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DCOLORINES_TESTS=OFF -DCOLORINES_BENCH=OFF >/dev/null
	set -o pipefail; mal=0; for f in src/plataforma/web/*.cpp src/principal_web.cpp; do \
	  clang-tidy -p build-estatico --quiet --header-filter='/plataforma/web/[^/]*\.h$$' \
	    --extra-arg=--target=wasm32-unknown-emscripten --extra-arg=--sysroot=$(WEB_SISTEMA) \
	    --extra-arg=-D__EMSCRIPTEN__ --extra-arg=-isystem$(WEB_SISTEMA)/include/c++/v1 \
	    --extra-arg=-I$(CURDIR)/build-estatico/generado "$$f" 2>&1 | \
	  { grep -v ' warnings\? generated\.$$' || true; } || mal=1; \
	done; exit $$mal

PRUEBAS_EXTRA += prueba-web prueba-web-termina prueba-estatica-web
bench: bench-web
