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

} // namespace programa
