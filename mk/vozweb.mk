# The page told aloud: a player who cannot see plays it in Chromium and
# Firefox side by side, each on a desktop of its own (a display, a session
# bus, the accessibility bus), hearing only what a screen reader hears
# through AT-SPI and pressing only X keys (part of make test).
#   make prueba-voz-web
.PHONY: prueba-voz-web

PAQUETES_PRUEBAS += python3-pyatspi at-spi2-core dbus-daemon dbus-x11 xdotool xvfb

prueba-voz-web: deps-web-pruebas web
	tools/con_limite.sh 180 "the page's narrator suite" node tests/web/voz.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-voz-web
