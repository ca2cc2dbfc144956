// The game in a window.
#include <cstdio>

#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "programa/linea_de_ordenes.h"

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
    plataforma::instala_maquina_sdl();
    principal();
    plataforma::exit(0);
}
