/*
 * Converts between screen pixels and the board's cells, and tests and centres the counter box.
 */
#include "tablero.h"

namespace plataforma {

std::optional<Casilla> Tablero::casilla_en(Punto p) const {
    // Division truncates towards zero: with lado 16, a pixel one left of origen would give -1 / 16
    // = 0, column 0. Hence the check before dividing.
    if (lado <= 0 || p.x < origen.x || p.y < origen.y) return std::nullopt;
    const Casilla c{(p.x - origen.x) / lado, (p.y - origen.y) / lado};
    if (c.columna >= columnas || c.fila >= filas) return std::nullopt;
    return c;
}

Punto Tablero::centro(Casilla c) const {
    return {origen.x + lado * c.columna + lado / 2, origen.y + lado * c.fila + lado / 2};
}

bool Tablero::en_el_contador(Punto p) const {
    return p.x >= contador.x && p.x < contador.x + contador.ancho && p.y >= contador.y &&
           p.y < contador.y + contador.alto;
}

Punto Tablero::centro_del_contador() const {
    return {contador.x + contador.ancho / 2, contador.y + contador.alto / 2};
}

} // namespace plataforma
