# The page's controls by keyboard, finger and screen reader, in every engine
# (touch in Chromium): tests/web/pagina_fallos.mjs, under a time limit.
.PHONY: prueba-pagina
PAGINA_LIMITE := 300
prueba-pagina: deps-web-pruebas web
	tools/con_limite.sh $(PAGINA_LIMITE) "the page's controls" node tests/web/pagina_fallos.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-pagina
