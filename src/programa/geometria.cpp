#include "geometria.h"

namespace programa {

plataforma::Tablero tablero_del_juego() {
    plataforma::Tablero t;
    // 25 x 15 cells of 20 pixels from (100, 100): the board spans 100-599
    // by 100-399, each cell's dark grey outline shared with its neighbours.
    t.origen = {100, 100};
    t.lado = 20;
    t.columnas = 25;
    t.filas = 15;
    // The counter box, its green outline from (280, 30) to (400, 70).
    t.contador = {280, 30, 121, 41};
    // Blue, green, red, magenta, yellow.
    t.colores = {1, 2, 4, 5, 14};
    return t;
}

plataforma::Escena escena_del_juego() {
    plataforma::Escena e;
    e.tablero = tablero_del_juego();
    // The dial around (200, 50): its light red face holds the hand, which
    // reaches 18 pixels out, inside the ticks from 21 on; it steps 10
    // degrees clockwise every 5 seconds and points right when the time is
    // out.
    e.esfera = {{200, 50}, 20, 12, 10, 5};
    return e;
}

} // namespace programa
