// The rules that change a dealt board: group removal, bombs and the two
// settling steps. They walk the board from a cell pointer (+1 the cell below,
// +FILAS the cell to the right) and move or clear colours only; x and y stay.
#include "juego.h"

namespace {

constexpr int CASILLAS = COLUMNAS * FILAS;
constexpr int ULTIMA_COLUMNA = COLUMNAS - 1;
constexpr int ULTIMA_FILA = FILAS - 1;

// The four neighbours in the order a cell examines them, then "all examined".
enum vecino : std::int8_t { DERECHA, IZQUIERDA, ABAJO, ARRIBA, NINGUNO };

// One pending call of the group removal: the cell, where it lies, the next
// neighbour it will examine and whether it has emptied itself.
struct llamada {
    estructura* p;
    std::int16_t i;
    std::int16_t j;
    std::int16_t eliminar;
    std::int8_t siguiente;
};

llamada nueva_llamada(estructura* p, int i, int j) {
    return {p, static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), 0, DERECHA};
}

// The neighbour `v` of the caller's cell as a call of its own, when it lies on
// the board. Off the board the storage neighbour is another column's cell (or
// none at all), so the edges must be tested before the pointer is formed.
bool busca_vecina(const llamada& l, std::int8_t v, llamada& encontrada) {
    switch (v) {
    case DERECHA:
        if (l.i >= ULTIMA_COLUMNA) return false;
        encontrada = nueva_llamada(l.p + FILAS, l.i + 1, l.j);
        return true;
    case IZQUIERDA:
        if (l.i <= 0) return false;
        encontrada = nueva_llamada(l.p - FILAS, l.i - 1, l.j);
        return true;
    case ABAJO:
        if (l.j >= ULTIMA_FILA) return false;
        encontrada = nueva_llamada(l.p + 1, l.i, l.j + 1);
        return true;
    case ARRIBA:
        if (l.j <= 0) return false;
        encontrada = nueva_llamada(l.p - 1, l.i, l.j - 1);
        return true;
    default:
        return false;
    }
}

// One falling step in one column: every run of empty cells met on the way up
// loses its lowest cell to what lies above it.
std::int16_t baja_columna(estructura* columna) {
    std::int16_t hubo_ajuste = 0;
    bool ajustar = false;
    estructura* temp = nullptr;
    for (int r = ULTIMA_FILA; r >= 0; --r) {
        estructura* casilla = columna + r;
        if (casilla->color == 0 && !ajustar) {
            ajustar = true;
            temp = casilla;
        } else if (casilla->color != 0 && ajustar) {
            for (estructura* s = temp; s > columna; --s) {
                s->color = (s - 1)->color;
                (s - 1)->color = 0;
            }
            hubo_ajuste = 1;
            ajustar = false;
        }
    }
    return hubo_ajuste;
}

// Columns `i` to the last move one place left, overwriting column i - 1.
void corre_columnas_izquierda(estructura* p, int i) {
    for (int k = i; k < COLUMNAS; ++k) {
        estructura* columna = p + k * FILAS;
        for (int s = ULTIMA_FILA; s >= 0; --s) {
            (columna + s - FILAS)->color = (columna + s)->color;
            (columna + s)->color = 0;
        }
    }
}

} // namespace

std::int16_t elimina_casillas(std::int16_t i, std::int16_t j, estructura* p) {
    // Each call empties its cell before it enters a neighbour, so no cell is
    // on the stack twice and the whole board is the deepest it can grow. The
    // stack is ours, not the program's: a single-colour board nests 375 deep.
    const std::int16_t c = p->color;
    llamada pila[CASILLAS];
    int alto = 0;
    pila[alto++] = nueva_llamada(p, i, j);
    std::int16_t devuelto = 0;
    while (alto > 0) {
        llamada& actual = pila[alto - 1];
        if (actual.siguiente == NINGUNO) {
            devuelto = actual.eliminar;
            estructura* acabada = actual.p;
            --alto;
            // A cell reached that found no neighbour left of its colour is
            // emptied by the cell that reached it.
            if (alto > 0 && devuelto == 0) acabada->color = 0;
            continue;
        }
        llamada siguiente{};
        const bool en_tablero = busca_vecina(actual, actual.siguiente++, siguiente);
        if (en_tablero && c != 0 && siguiente.p->color == c) {
            actual.p->color = 0;
            actual.eliminar = 1;
            pila[alto++] = siguiente;
        }
    }
    return devuelto;
}

std::int16_t elimina_con_bomba(estructura* p) {
    if (p->color == 0) return 0;
    p->color = 0;
    return 1;
}

std::int16_t ajusta_filas(estructura* p) {
    std::int16_t hubo_ajuste = 0;
    for (int i = 0; i < COLUMNAS; ++i) {
        if (baja_columna(p + i * FILAS)) hubo_ajuste = 1;
    }
    return hubo_ajuste;
}

std::int16_t ajusta_columnas(estructura* p) {
    // Called only when nothing fell in this pass, so every column is packed
    // from the bottom and an empty bottom cell means an empty column.
    std::int16_t hubo_ajuste = 0;
    bool ajustar = false;
    for (int i = 0; i < COLUMNAS; ++i) {
        const estructura* fondo = p + i * FILAS + ULTIMA_FILA;
        if (fondo->color == 0 && !ajustar) {
            ajustar = true;
        } else if (fondo->color != 0 && ajustar) {
            corre_columnas_izquierda(p, i);
            hubo_ajuste = 1;
            ajustar = false;
        }
    }
    return hubo_ajuste;
}
