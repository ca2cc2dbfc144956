# The browser edition: the game in a web page, built by Debian's emscripten.
#   make web              build-web/sitio, a folder of static files for any web host
#   make play-web         builds it, serves it on 127.0.0.1 and opens the desktop's browser
#   make prueba-web       the page in headless Chromium, driven by playwright-core (part of make test)
#   make bench-web        sizes, load time, idle CPU and input latency (part of make bench)
.PHONY: deps-web deps-web-pruebas web play-web prueba-web bench-web

# Debian's node-acorn is what emscripten's optimiser needs; python3 serves
# the site. npm comes from Debian only where there is no npm at all: the
# node on some machines is not Debian's, and Debian's npm conflicts with it.
PAQUETES_WEB := emscripten node-acorn binaryen nodejs python3
PAQUETES_WEB_PRUEBAS := $(PAQUETES_WEB) chromium fonts-dejavu-core procps
WEB_SITIO := build-web/sitio
WEB_PUERTO ?= 8640
# The game's licence, which the site carries.
WEB_LICENCIA ?= $(CURDIR)/LICENSE
# Emscripten's optimiser runs on whatever node there is, and finds Debian's
# acorn only through NODE_PATH.
WEB_ENTORNO := NODE_PATH=/usr/share/nodejs

deps-web:
	$(call instala,$(PAQUETES_WEB))

deps-web-pruebas:
	$(call instala,$(PAQUETES_WEB_PRUEBAS))
	@command -v npm >/dev/null || { $(call instala,npm); }
	npm ci --ignore-scripts --no-audit --no-fund

# The icons are painted by the native build's colorines-icono.
web: deps-web build
	$(WEB_ENTORNO) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCOLORINES_WERROR=ON -DCOLORINES_ICONO=$(CURDIR)/build/colorines-icono \
	  -DCOLORINES_LICENCIA_PROPIA=$(WEB_LICENCIA)
	$(WEB_ENTORNO) cmake --build build-web -j $(JOBS)

play-web: web
	tools/sirve_web.sh $(WEB_SITIO) $(WEB_PUERTO)

prueba-web: deps-web-pruebas web
	node tests/web/pruebas.mjs $(WEB_SITIO) build/colorines-guion build/colorines-icono $(WEB_LICENCIA)

bench-web: deps-web-pruebas web
	node bench/web/bench_web.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-web
bench: bench-web
