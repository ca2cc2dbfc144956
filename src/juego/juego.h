// The board, its rules and its painting; graphics start-up, the frame and
// the bomb counter box.
#pragma once

#include <cstdint>

// One cell: the pixel position of its top-left corner and its colour
// (a palette index, 0 for an empty cell).
struct estructura {
    std::int16_t x;
    std::int16_t y;
    std::int16_t color;
};

constexpr int COLUMNAS = 25;
constexpr int FILAS = 15;

// The board, column-major: from a cell, +1 is the cell below and +FILAS the
// cell to the right.
using matriz_t = estructura[COLUMNAS][FILAS];

// Dealing, painting and the win test.
void inicializa_casillas(std::int16_t nivel, estructura* p);
// The steps of dealing one cell: the range of values for a level, a value
// 0 to rango - 1 from a draw r of 0 to 32767, and the colour of a value.
std::int16_t rango_de_nivel(std::int16_t nivel);
std::int16_t valor_de_azar(std::int32_t r, std::int16_t rango);
std::int16_t color_de_valor(std::int16_t c);
void pinta_casillas(const estructura* p);
std::int16_t ha_ganado(const estructura* p);

// Group removal and bombs.
std::int16_t elimina_casillas(std::int16_t i, std::int16_t j, estructura* p);
std::int16_t elimina_con_bomba(estructura* p);

// Settling: one falling step, one closing step.
std::int16_t ajusta_filas(estructura* p);
std::int16_t ajusta_columnas(estructura* p);

// Graphics start-up, the frame and the bomb counter box.
std::int16_t inicia_modo_grafico();
void pinta_marco();
void pinta_bombas(std::int16_t n_bombas, std::int16_t activado);
