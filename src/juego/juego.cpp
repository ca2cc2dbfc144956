#include "juego.h"

#include <cstdio>

#include "colores.h"
#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/tiempo.h"

namespace {

using namespace colores;

constexpr int NUMERO_DE_CASILLAS = COLUMNAS * FILAS;
constexpr int LADO = 20;
constexpr int ORIGEN = 100;
// One more than the largest value rand gives: the scaling divides by it so
// that c never reaches the range.
constexpr std::int32_t AZAR_TOPE = 32768;

} // namespace

std::int16_t rango_de_nivel(std::int16_t nivel) {
    switch (nivel) {
    case 2:
        return 10;
    case 3:
        return 4;
    default:
        return 16;
    }
}

std::int16_t valor_de_azar(std::int32_t r, std::int16_t rango) {
    // 32 bits, because r times the range overflows a 16-bit int.
    return static_cast<std::int16_t>(r * rango / AZAR_TOPE);
}

std::int16_t color_de_valor(std::int16_t c) {
    if (c <= 2) return AZUL;
    if (c <= 5) return MAGENTA;
    if (c <= 8) return VERDE;
    if (c <= 11) return AMARILLO;
    return ROJO;
}

void inicializa_casillas(std::int16_t nivel, estructura* p) {
    // Only the low 16 bits of the calendar time seed the generator, so every
    // deal within one second gives the same board.
    plataforma::srand(static_cast<std::uint16_t>(plataforma::time(nullptr)));
    const std::int16_t rango = rango_de_nivel(nivel);
    for (int i = 0; i < COLUMNAS; ++i) {
        const int c_x = ORIGEN + LADO * i;
        for (int j = 0; j < FILAS; ++j) {
            const int c_y = ORIGEN + LADO * j;
            const std::int16_t c = valor_de_azar(plataforma::rand(), rango);
            p->x = static_cast<std::int16_t>(c_x);
            p->y = static_cast<std::int16_t>(c_y);
            p->color = color_de_valor(c);
            ++p;
        }
    }
}

void pinta_casillas(const estructura* p) {
    // Outline first, then the fill from the centre: the fill stops at the
    // dark grey outline, so it repaints the interior whatever it held.
    for (int n = 0; n < NUMERO_DE_CASILLAS; ++n, ++p) {
        plataforma::setcolor(GRIS_OSCURO);
        plataforma::rectangle(p->x, p->y, p->x + LADO, p->y + LADO);
        plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, p->color);
        plataforma::floodfill(p->x + LADO / 2, p->y + LADO / 2, GRIS_OSCURO);
    }
}

std::int16_t ha_ganado(const estructura* p) {
    for (int n = 0; n < NUMERO_DE_CASILLAS; ++n, ++p) {
        if (p->color != 0) return 0;
    }
    return 1;
}

std::int16_t inicia_modo_grafico() {
    int gdriver = plataforma::DETECCION_AUTOMATICA;
    int gmode = 0;
    plataforma::initgraph(&gdriver, &gmode, "");
    const int errorcode = plataforma::graphresult();
    if (errorcode == plataforma::RESULTADO_CORRECTO) return 1;
    plataforma::printf("Error de graficos: %s\n", plataforma::grapherrormsg(errorcode));
    // No line end: the cursor waits behind the prompt for the key.
    plataforma::printf("Presione una tecla para terminar");
    plataforma::getch();
    return 0;
}

void pinta_marco() {
    plataforma::setcolor(VERDE);
    plataforma::outtextxy(110, 30, "TIEMPO");
    plataforma::outtextxy(420, 30, "Pulse 'P' para la pausa");

    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, GRIS_CLARO);
    plataforma::bar(60, 95, 95, 440);
    plataforma::bar(60, 405, 610, 440);

    // The credit lines go on the bottom bar, so they come after it.
    plataforma::setcolor(AZUL);
    plataforma::outtextxy(70, 410,
                          "Colorines: pulse un grupo de dos o m\xA0s casillas del mismo color");
    plataforma::outtextxy(70, 420,
                          "Bomba: pulse el contador y despu\x82s una casilla.  ESC o N: salir");
}

void pinta_bombas(std::int16_t n_bombas, std::int16_t activado) {
    // The wipe takes the outline and every earlier text with it, so a
    // shorter count leaves nothing of a longer one.
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, NEGRO);
    plataforma::bar(280, 30, 400, 70);

    plataforma::setcolor(VERDE);
    plataforma::rectangle(280, 30, 400, 70);
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, activado != 0 ? ROJO : AZUL);
    plataforma::floodfill(300, 45, VERDE);

    plataforma::setcolor(VERDE);
    plataforma::outtextxy(290, 45, "N\xA7 BOMBAS= ");
    char s[10];
    std::snprintf(s, sizeof s, "%d", n_bombas);
    plataforma::outtextxy(380, 45, s);
}
