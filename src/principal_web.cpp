// The game in a web page. Every session is recorded: the page keeps it, and
// offers it for download.
#include <string_view>

#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/web/grabacion_web.h"
#include "plataforma/web/maquina_web.h"
#include "plataforma/web/voz_web.h"
#include "programa/geometria.h"
#include "programa/version.h"

namespace {

// The game's texts say how its last game went: its frame's first label
// comes with a new game, and the prompt after a game says whether it was
// lost or won. A program that ends with no prompt after the frame left
// its game. The page has no other reader of texts.
void lee_texto(int, int, int, const char* texto) {
    const std::string_view t(texto);
    if (t.starts_with("TIEMPO")) {
        plataforma::anota_desenlace(plataforma::Desenlace::dejada);
    } else if (t.starts_with("Ha perdido")) {
        plataforma::anota_desenlace(plataforma::Desenlace::perdida);
    } else if (t.starts_with("Ha ganado")) {
        plataforma::anota_desenlace(plataforma::Desenlace::ganada);
    }
}

} // namespace

int main() {
    plataforma::instala_maquina_web(programa::tablero_del_juego());
    plataforma::pon_lector_de_textos(lee_texto);
    plataforma::instala_voz_web(programa::escena_del_juego());
    plataforma::empieza_grabacion(plataforma::salida_de_grabacion_web(), programa::VERSION);
    principal();
    plataforma::exit(0);
}
