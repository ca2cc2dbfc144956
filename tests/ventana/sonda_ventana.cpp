// A window to look at and to type and click into, for the tests that drive
// the real machine from outside. It draws a fixed picture, saves the
// framebuffer it drew as a PNG (the picture the window must show), and then
// polls like the game does, printing one line per key code and per read in
// which a button changed:
//   tecla CODE
//   boton READ X Y B1 B2      (READ counts every read, so consecutive reads show)
// The key 'w' makes it wait for the next key in getch, printing "esperando";
// the keys 'A', 'E' and 'L' change the size mode to auto, entera and llena.
// A second argument names the mode the window starts in.
//   sonda_ventana ESPERADO.png [auto|entera|llena]
#include <cstdint>
#include <cstdio>

#include "juego/raton.h"
#include "plataforma/ajustes.h"
#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "plataforma/virtual/png.h"

using namespace plataforma;

namespace {

void di(const char* formato, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
    std::printf(formato, a, b, c, d, e);
    std::fflush(stdout);
}

void dibuja_cuadro() {
    cleardevice();
    setcolor(15);
    rectangle(10, 10, 629, 469);
    setfillstyle(RELLENO_SOLIDO, 2);
    bar(20, 20, 100, 60);
    setcolor(14);
    circle(320, 240, 50);
    setfillstyle(RELLENO_SOLIDO, 4);
    floodfill(320, 240, 14);
    setcolor(9);
    line(0, 479, 639, 0);
    setcolor(15);
    outtextxy(200, 400, "Colorines: \xA4 \xA8 \xA0 \x82");
    // Every colour of the palette, so a wrong shade shows as a wrong pixel.
    for (int c = 0; c < 16; ++c) {
        setfillstyle(RELLENO_SOLIDO, c);
        bar(40 + 30 * c, 430, 60 + 30 * c, 450);
    }
}

void muestra_tecla() {
    const int c = getch();
    di("tecla %ld\n", c);
    if (c == 'A') pon_modo_de_escala(ModoDeEscala::automatico);
    if (c == 'E') pon_modo_de_escala(ModoDeEscala::entera);
    if (c == 'L') pon_modo_de_escala(ModoDeEscala::llena);
    if (c == 'w') {
        di("esperando\n");
        di("tecla %ld\n", getch());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // As the program's command line gives it.
    ConfiguracionSdl configuracion;
    if (argc > 2)
        configuracion.ajustes.escala = modo_de_nombre(argv[2]).value_or(ModoDeEscala::automatico);
    instala_maquina_sdl(configuracion);
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    // graphresult clears the code it reports.
    if (const int error = graphresult(); error != RESULTADO_CORRECTO) {
        std::printf("initgraph %d %s\n", error, grapherrormsg(error));
        plataforma::exit(3);
    }
    dibuja_cuadro();
    if (argc > 1 && !guarda_png(argv[1], pantalla().pixeles)) plataforma::exit(4);
    di("botones %ld\n", inicializa_raton());
    visualiza_raton();
    // The first poll presents the picture.
    kbhit();
    di("lista\n");

    std::int16_t antes1 = 0, antes2 = 0;
    for (long lectura = 1;; ++lectura) {
        if (kbhit()) muestra_tecla();
        std::int16_t x = 0, y = 0, b1 = 0, b2 = 0;
        lee_raton(&x, &y, &b1, &b2);
        if (b1 != antes1 || b2 != antes2) di("boton %ld %ld %ld %ld %ld\n", lectura, x, y, b1, b2);
        antes1 = b1;
        antes2 = b2;
    }
}
