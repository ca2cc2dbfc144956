// Where a game's board and its counter box lie on the screen, as the program
// around the game describes them. The platform draws shapes on the cells and
// moves a keyboard pointer over them without knowing any of the numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "encuadre.h"

namespace plataforma {

struct Casilla {
    int columna = 0, fila = 0;
    bool operator==(const Casilla&) const = default;
};

struct Tablero {
    // The top left of cell (0, 0), and the side of a cell, in pixels: cell
    // (i, j) holds the pixels from origen + lado * (i, j) on, lado of them
    // each way. Neighbouring cells share their outline.
    Punto origen;
    int lado = 0;
    int columnas = 0, filas = 0;
    // The counter box, both corners inside it.
    Rectangulo contador;
    // The palette colours a cell can hold; each gets the shape of the same
    // place in the list of shapes.
    std::array<std::uint8_t, 5> colores{};

    // The cell under a pixel, if any.
    std::optional<Casilla> casilla_en(Punto p) const;
    Punto centro(Casilla c) const;
    bool en_el_contador(Punto p) const;
    Punto centro_del_contador() const;
};

} // namespace plataforma
