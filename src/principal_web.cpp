// The game in a web page.
#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/web/maquina_web.h"

int main() {
    plataforma::instala_maquina_web();
    principal();
    plataforma::exit(0);
}
