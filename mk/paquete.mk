# The game as people get it: a Debian package, the README's pictures, and how
# fast the window comes up.
#   make package          build-paquete/colorines_<version>_<arch>.deb
#   make prueba-paquete   lintian, validate, install, start and remove it (part of make test)
#   make imagenes         write docs/imagenes/ anew from docs/guiones/
#   make prueba-imagenes  the committed pictures are what the scripts make (part of make test)
#   make bench-arranque   start-up time and peak memory against a bare SDL2 window (part of make bench)
.PHONY: build-paquete package prueba-paquete imagenes prueba-imagenes bench-arranque

# The two settings that belong to whoever builds the package, taken from make's
# command line or the environment, and kept in build-paquete's cache until
# given again:
#   make package COLORINES_MANTENEDOR='Ana <ana@example.org>' COLORINES_PAGINA=https://example.org/colorines
# The shell reads each value from the environment, so no character in it can
# change the command.
ajuste_del_paquete = $(if $(filter command environment,$(origin $(1))),"-D$(1)=$${$(1)}")

# Its own build, without tests, so that packaging never waits on them.
build-paquete: deps-juego
	$(call instala,dpkg-dev file)
	cmake -S . -B build-paquete -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLORINES_WERROR=ON \
	  -DCOLORINES_TESTS=OFF -DCOLORINES_BENCH=OFF \
	  $(call ajuste_del_paquete,COLORINES_MANTENEDOR) $(call ajuste_del_paquete,COLORINES_PAGINA)
	cmake --build build-paquete -j $(JOBS)

package: build-paquete
	rm -f build-paquete/colorines_*.deb
	cd build-paquete && cpack -G DEB

prueba-paquete: deps-pruebas package
	$(call instala,man-db)
	SUDO="$(SUDO)" tools/prueba_paquete.sh build-paquete

imagenes: build
	tools/imagenes.sh build/colorines-guion docs/guiones docs/imagenes

prueba-imagenes: deps-pruebas build
	tools/imagenes.sh --comprueba build/colorines-guion docs/guiones docs/imagenes

# On a screen where the game's window is 640 x 480, then on one where it is
# twice that.
bench-arranque: deps-pruebas build
	CON_PANTALLA=1024x768x24 tools/con_xvfb.sh tools/bench_arranque.sh build/colorines build/ventana_minima
	CON_PANTALLA=1280x1024x24 tools/con_xvfb.sh tools/bench_arranque.sh build/colorines build/ventana_minima

bench: bench-arranque

PRUEBAS_EXTRA += prueba-paquete prueba-imagenes
