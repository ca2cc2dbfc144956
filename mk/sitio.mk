# The site as a browser and a host take it: two copies on one host, offline
# addresses, zoom, the manifest and the page's own description, the controls
# beside the picture; every engine side by side (part of make test).
#   make prueba-sitio
.PHONY: prueba-sitio

prueba-sitio: deps-web-pruebas web
	tools/con_limite.sh 240 "the site's suite" node tests/web/sitio.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-sitio
