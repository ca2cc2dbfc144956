# The site as a browser and a host take it: two copies on one host, offline
# addresses, zoom, the manifest and the page's own description, the controls
# beside the picture; every engine side by side (part of make test).
#   make prueba-sitio
.PHONY: prueba-sitio

prueba-sitio: deps-web-pruebas web
	@timeout --kill-after=10 240 node tests/web/sitio.mjs $(WEB_SITIO) || \
	  { estado=$$?; [ $$estado = 124 ] && echo "prueba-sitio: cut short after 240 s" >&2; exit $$estado; }

PRUEBAS_EXTRA += prueba-sitio
