# The page checked by axe-core (from npm, its version locked in
# package-lock.json) in Chromium, Firefox and WebKit side by side, in every
# state a player meets (part of make test).
#   make prueba-accesibilidad
.PHONY: prueba-accesibilidad

prueba-accesibilidad: deps-web-pruebas web
	@timeout --kill-after=10 240 node tests/web/accesibilidad.mjs $(WEB_SITIO) || \
	  { estado=$$?; [ $$estado = 124 ] && echo "prueba-accesibilidad: cut short after 240 s" >&2; exit $$estado; }

PRUEBAS_EXTRA += prueba-accesibilidad
