// The game in a window.
#include <cstdio>
#include <utility>

#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/fichero_de_grabacion.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "programa/linea_de_ordenes.h"
#include "programa/version.h"

int main(int argc, char* argv[]) {
    const programa::Ordenes ordenes = programa::lee_ordenes(argc, argv);
    const char* nombre = argc > 0 ? argv[0] : "colorines";
    switch (ordenes.accion) {
    case programa::Accion::muestra_ayuda:
        programa::escribe_uso(stdout, nombre);
        return 0;
    case programa::Accion::muestra_version:
        programa::escribe_version(stdout);
        return 0;
    case programa::Accion::error:
        std::fprintf(stderr, "%s: %s\n", nombre, ordenes.motivo.c_str());
        programa::escribe_uso(stderr, nombre);
        return programa::ESTADO_ORDENES_INCORRECTAS;
    case programa::Accion::juega:
        break;
    }
    // A file that cannot be written is known before any window opens.
    plataforma::FicheroDeGrabacion grabacion;
    if (!ordenes.grabacion.empty()) {
        grabacion = plataforma::abre_fichero_de_grabacion(ordenes.grabacion);
        if (!grabacion.salida) {
            std::fprintf(stderr, "%s: %s\n", nombre, grabacion.error.c_str());
            return programa::ESTADO_ORDENES_INCORRECTAS;
        }
    }
    plataforma::instala_maquina_sdl();
    plataforma::pon_modo_de_escala(ordenes.escala);
    if (grabacion.salida)
        plataforma::empieza_grabacion(std::move(grabacion.salida), programa::VERSION);
    principal();
    plataforma::exit(0);
}
