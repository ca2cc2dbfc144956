// What the board rules cost: the deepest removal, and the settling steps the
// play loop takes once per pass. Boards that a step changes are restored from
// a copy on every iteration; the copy is measured alone for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "juego/juego.h"

namespace {

struct tablero {
    matriz_t m;
    estructura* p() { return &m[0][0]; }
};

void pon_geometria(tablero& t) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            t.m[i][j].x = static_cast<std::int16_t>(100 + 20 * i);
            t.m[i][j].y = static_cast<std::int16_t>(100 + 20 * j);
        }
    }
}

void pinta_de_un_color(tablero& t, std::int16_t color) {
    for (auto& columna : t.m) {
        for (estructura& c : columna)
            c.color = color;
    }
}

// A board as the game deals it: 16 equal shares of the draw, three each for
// blue, magenta, green and yellow and four for red.
tablero repartido(unsigned semilla) {
    constexpr std::int16_t REPARTO[16] = {1, 1, 1, 5, 5, 5, 2, 2, 2, 14, 14, 14, 4, 4, 4, 4};
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> parte(0, 15);
    tablero t;
    pon_geometria(t);
    for (auto& columna : t.m) {
        for (estructura& c : columna)
            c.color = REPARTO[parte(azar)];
    }
    return t;
}

int vacias(const tablero& t) {
    int n = 0;
    for (const auto& columna : t.m) {
        for (const estructura& c : columna)
            n += c.color == 0;
    }
    return n;
}

// The dealt board after a click on its largest group: the board the first
// falling step of a game most often meets.
tablero tras_el_mayor_grupo(unsigned semilla) {
    const tablero dado = repartido(semilla);
    tablero mejor = dado;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            tablero t = dado;
            elimina_casillas(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
                             &t.m[i][j]);
            if (vacias(t) > vacias(mejor)) mejor = t;
        }
    }
    return mejor;
}

void BM_copia_tablero(benchmark::State& estado) {
    const tablero origen = repartido(1);
    tablero t;
    for (auto _ : estado) {
        std::memcpy(&t, &origen, sizeof t);
        benchmark::DoNotOptimize(t.m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copia_tablero);

void BM_pinta_de_un_color(benchmark::State& estado) {
    tablero t;
    pon_geometria(t);
    for (auto _ : estado) {
        pinta_de_un_color(t, 2);
        benchmark::DoNotOptimize(t.m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_pinta_de_un_color);

// The whole board as one group, removed by a click on [0][0]: 375 cells deep.
void BM_elimina_grupo_de_375(benchmark::State& estado) {
    tablero t;
    pon_geometria(t);
    for (auto _ : estado) {
        pinta_de_un_color(t, 2);
        benchmark::DoNotOptimize(elimina_casillas(0, 0, t.p()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_elimina_grupo_de_375);

void BM_ajusta_filas_tras_eliminar(benchmark::State& estado) {
    const tablero origen = tras_el_mayor_grupo(1);
    estado.counters["vacias"] = vacias(origen);
    tablero t;
    for (auto _ : estado) {
        std::memcpy(&t, &origen, sizeof t);
        benchmark::DoNotOptimize(ajusta_filas(t.p()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ajusta_filas_tras_eliminar);

// The step the play loop takes in almost every pass: nothing left to fall.
void BM_ajusta_filas_asentado(benchmark::State& estado) {
    tablero t = repartido(1);
    for (auto _ : estado) {
        benchmark::DoNotOptimize(ajusta_filas(t.p()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ajusta_filas_asentado);

// A full board with column 12 emptied: one closing step moves columns 13 to 24.
void BM_ajusta_columnas_tras_vaciar_columna(benchmark::State& estado) {
    tablero origen = repartido(1);
    for (estructura& c : origen.m[12])
        c.color = 0;
    tablero t;
    for (auto _ : estado) {
        std::memcpy(&t, &origen, sizeof t);
        benchmark::DoNotOptimize(ajusta_columnas(t.p()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ajusta_columnas_tras_vaciar_columna);

} // namespace
