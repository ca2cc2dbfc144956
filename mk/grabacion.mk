# What recording a session costs the window, side by side with a window that
# does not record (tools/mide_grabacion.sh); part of make bench.
.PHONY: bench-grabacion

bench-grabacion: build deps-pruebas
	tools/mide_grabacion.sh build/colorines

bench: bench-grabacion
