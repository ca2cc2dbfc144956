// The game in a window.
#include "juego/procesos.h"
#include "plataforma/consola.h"
#include "plataforma/sdl/maquina_sdl.h"

int main() {
    plataforma::instala_maquina_sdl();
    principal();
    plataforma::exit(0);
}
