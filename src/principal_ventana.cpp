// The game in a window.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/fichero_de_grabacion.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "programa/fichero_de_ajustes.h"
#include "programa/geometria.h"
#include "programa/linea_de_ordenes.h"
#include "programa/version.h"

namespace {

void avisa(const std::string& aviso) {
    std::fprintf(stderr, "%s\n", aviso.c_str());
}

// The stored settings, and this run's command line over them.
plataforma::ConfiguracionSdl configuracion(const programa::Ordenes& ordenes) {
    plataforma::ConfiguracionSdl c;
    c.tablero = programa::tablero_del_juego();
    c.esfera = programa::escena_del_juego().esfera;
    const auto ruta =
        programa::ruta_de_ajustes(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (ruta) {
        const programa::AjustesLeidos leidos = programa::lee_fichero_de_ajustes(*ruta);
        for (const std::string& aviso : leidos.avisos)
            avisa(aviso);
        c.ajustes = leidos.ajustes;
    }
    // A key saves the one setting it changed: what the command line set for
    // this run stays out of the file.
    c.al_cambiar_ajustes =
        [guarda = programa::GuardaDeAjustes(ruta)](const plataforma::Ajustes& ajustes,
                                                   plataforma::AtajoDeAjustes cambiado) mutable {
            if (const auto aviso = guarda.guarda(ajustes, cambiado)) avisa(*aviso);
        };
    if (ordenes.escala) c.ajustes.escala = *ordenes.escala;
    if (ordenes.formas) c.ajustes.formas = *ordenes.formas;
    if (ordenes.teclado) c.ajustes.teclado = *ordenes.teclado;
    // Only F7 saves the voice: on from here or from the desktop's screen
    // reader, it is this run's alone.
    if (ordenes.voz) c.ajustes.voz = *ordenes.voz;
    if (c.ajustes.voz.value_or(false)) c.ajustes.teclado = true;
    return c;
}

} // namespace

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
    plataforma::instala_maquina_sdl(configuracion(ordenes));
    if (grabacion.salida)
        plataforma::empieza_grabacion(std::move(grabacion.salida), programa::VERSION);
    principal();
    plataforma::exit(0);
}
