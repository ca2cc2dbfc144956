# The page checked by axe-core (from npm, its version locked in
# package-lock.json) in Chromium, Firefox and WebKit side by side, in every
# state a player meets (part of make test).
#   make prueba-accesibilidad
.PHONY: prueba-accesibilidad

prueba-accesibilidad: deps-web-pruebas web
	tools/con_limite.sh 240 "the accessibility suite" node tests/web/accesibilidad.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-accesibilidad
