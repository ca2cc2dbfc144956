// The real window's key queue seen from the game's side: opens the window,
// prints "lista", and then prints every code getch gives, one a line, until
// ESC, which ends it with status 0.
//
//   sonda_teclas [ESPERA_MS]
//
// With ESPERA_MS, it first waits that long without reading anything, as a
// game busy drawing would, so that whatever is typed meanwhile meets the
// queue at once.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/sdl/maquina_sdl.h"

int main(int argc, char* argv[]) {
    plataforma::instala_maquina_sdl();
    int driver = plataforma::DETECCION_AUTOMATICA, modo = 0;
    plataforma::initgraph(&driver, &modo, "");
    if (plataforma::graphresult() != plataforma::RESULTADO_CORRECTO) return 1;
    plataforma::setcolor(15);
    plataforma::outtextxy(100, 200, "sonda de teclas");
    // The first poll shows the window's picture.
    plataforma::kbhit();
    std::printf("lista\n");
    std::fflush(stdout);
    if (argc > 1) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
    for (;;) {
        const int codigo = plataforma::getch();
        std::printf("%d\n", codigo);
        std::fflush(stdout);
        if (codigo == 27) plataforma::exit(0);
    }
}
