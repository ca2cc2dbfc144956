# The page told aloud (part of make test), two suites side by side:
# - a player who cannot see plays it in Chromium and Firefox, each on a
#   desktop of its own (a display, a session bus, the accessibility bus),
#   hearing only what a screen reader hears through AT-SPI and pressing only
#   X keys;
# - Orca itself, in Firefox ESR, hears a game start when Shift+S is typed.
#   make prueba-voz-web
.PHONY: prueba-voz-web

PAQUETES_PRUEBAS += python3-pyatspi at-spi2-core dbus-daemon dbus-x11 xdotool xvfb orca

prueba-voz-web: deps-web-pruebas web
	set +e; tools/con_limite.sh 120 "Orca in the page" tests/web/prueba_orca.sh $(WEB_SITIO) \
	  >build-web/prueba_orca.txt 2>&1 & orca=$$!; \
	tools/con_limite.sh 180 "the page's narrator suite" node tests/web/voz.mjs $(WEB_SITIO); voz=$$?; \
	wait $$orca; o=$$?; [ $$o = 0 ] || cat build-web/prueba_orca.txt; tail -1 build-web/prueba_orca.txt; \
	echo "prueba-voz-web: the player $$voz, Orca $$o"; [ $$voz = 0 ] && [ $$o = 0 ]

PRUEBAS_EXTRA += prueba-voz-web
