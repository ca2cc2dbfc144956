# The window in full screen on a 3840 x 2160 screen, filled (llena) and at
# the whole scale it showed before (entera), side by side
# (tools/mide_escalas.sh); part of make bench.
.PHONY: bench-escalas

bench-escalas: build deps-pruebas
	tools/mide_escalas.sh build/colorines build/tests/ventana_juego/mira_escalada entera llena

bench: bench-escalas
