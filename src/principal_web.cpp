// The game in a web page. Every session is recorded: the page keeps it, and
// offers it for download.
#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/web/grabacion_web.h"
#include "plataforma/web/maquina_web.h"
#include "plataforma/web/voz_web.h"
#include "programa/geometria.h"
#include "programa/version.h"

int main() {
    plataforma::instala_maquina_web(programa::tablero_del_juego());
    plataforma::instala_voz_web(programa::escena_del_juego());
    plataforma::empieza_grabacion(plataforma::salida_de_grabacion_web(), programa::VERSION);
    principal();
    plataforma::exit(0);
}
