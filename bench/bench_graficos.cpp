// The board repaint is the costliest drawing of the game: 375 cell outlines,
// each followed by a flood fill of its interior. It is measured against a
// plain memset of the same 501 x 301 area, the least any repaint could cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

using namespace plataforma;

namespace {

constexpr int COLUMNAS = 25, FILAS = 15, LADO = 20, ORIGEN = 100;
constexpr int ANCHO_TABLERO = COLUMNAS * LADO + 1, ALTO_TABLERO = FILAS * LADO + 1;
constexpr int COLORES[] = {1, 2, 4, 5, 14, 0};

void abre_pantalla() {
    MaquinaVirtual::instala();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
}

// Colours shift from one repaint to the next, so some cells keep their colour
// and others change, as in a game.
void repinta(int vuelta) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const int x = ORIGEN + LADO * i, y = ORIGEN + LADO * j;
            setcolor(8);
            rectangle(x, y, x + LADO, y + LADO);
            setfillstyle(RELLENO_SOLIDO, COLORES[(i * 7 + j * 3 + vuelta / 2) % 6]);
            floodfill(x + LADO / 2, y + LADO / 2, 8);
        }
    }
}

void contornos() {
    setcolor(8);
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j < FILAS; ++j)
            rectangle(ORIGEN + LADO * i, ORIGEN + LADO * j, ORIGEN + LADO * (i + 1),
                      ORIGEN + LADO * (j + 1));
}

void rellenos(int vuelta) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            setfillstyle(RELLENO_SOLIDO, COLORES[(i * 7 + j * 3 + vuelta / 2) % 6]);
            floodfill(ORIGEN + LADO * i + LADO / 2, ORIGEN + LADO * j + LADO / 2, 8);
        }
    }
}

void borra_tablero(std::uint8_t color) {
    std::uint8_t* p = pantalla().pixeles.data() + ORIGEN * ANCHO + ORIGEN;
    for (int fila = 0; fila < ALTO_TABLERO; ++fila, p += ANCHO)
        std::memset(p, color, ANCHO_TABLERO);
}

// The thread's own processor time: on a shared machine, time taken by other
// guests and processes would otherwise count against whichever half of the
// comparison it fell in.
double segundos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Both in one run, interleaved, so that the ratio compares like with like.
void BM_RepintadoFrenteAMemset(benchmark::State& state) {
    abre_pantalla();
    constexpr int REPINTADOS = 4, MEMSETS = 32;
    double t_repintado = 0, t_memset = 0;
    std::int64_t vueltas = 0;
    for (auto _ : state) {
        double inicio = segundos();
        for (int r = 0; r < REPINTADOS; ++r) {
            repinta(static_cast<int>(vueltas * REPINTADOS + r));
            benchmark::ClobberMemory();
        }
        t_repintado += (segundos() - inicio) / REPINTADOS;

        inicio = segundos();
        for (int m = 0; m < MEMSETS; ++m) {
            borra_tablero(static_cast<std::uint8_t>(m + vueltas));
            benchmark::ClobberMemory();
        }
        t_memset += (segundos() - inicio) / MEMSETS;
        ++vueltas;
    }
    state.counters["repintado_us"] = t_repintado / static_cast<double>(vueltas) * 1e6;
    state.counters["memset_us"] = t_memset / static_cast<double>(vueltas) * 1e6;
    state.counters["proporcion"] = t_repintado / t_memset;
}
BENCHMARK(BM_RepintadoFrenteAMemset)->Unit(benchmark::kMicrosecond);

void BM_Repintado(benchmark::State& state) {
    abre_pantalla();
    int vuelta = 0;
    for (auto _ : state) {
        repinta(vuelta++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Repintado)->Unit(benchmark::kMicrosecond);

// The two halves of the repaint on their own.
void BM_Contornos(benchmark::State& state) {
    abre_pantalla();
    for (auto _ : state) {
        contornos();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Contornos)->Unit(benchmark::kMicrosecond);

void BM_RellenosDeCasillas(benchmark::State& state) {
    abre_pantalla();
    contornos();
    int vuelta = 0;
    for (auto _ : state) {
        rellenos(vuelta++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RellenosDeCasillas)->Unit(benchmark::kMicrosecond);

void BM_MemsetTablero(benchmark::State& state) {
    abre_pantalla();
    int vuelta = 0;
    for (auto _ : state) {
        borra_tablero(static_cast<std::uint8_t>(vuelta++));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetTablero)->Unit(benchmark::kMicrosecond);

// The worst single fill: the whole screen, with the fill colour already on it.
void BM_RellenoPantalla(benchmark::State& state) {
    abre_pantalla();
    setfillstyle(RELLENO_SOLIDO, 7);
    for (auto _ : state) {
        floodfill(320, 240, 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RellenoPantalla)->Unit(benchmark::kMicrosecond);

// The most runs a fill can meet: one-pixel teeth joined along the top row.
void BM_RellenoPeine(benchmark::State& state) {
    abre_pantalla();
    setcolor(15);
    for (int x = 1; x < ANCHO; x += 2)
        line(x, 1, x, ALTO - 1);
    int vuelta = 0;
    for (auto _ : state) {
        setfillstyle(RELLENO_SOLIDO, 1 + (vuelta++ & 1));
        floodfill(0, ALTO - 1, 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RellenoPeine)->Unit(benchmark::kMicrosecond);

// A disc inside a circle, as the dial's face is filled.
void BM_RellenoCirculo(benchmark::State& state) {
    abre_pantalla();
    setcolor(9);
    circle(200, 200, 100);
    int vuelta = 0;
    for (auto _ : state) {
        setfillstyle(RELLENO_SOLIDO, 1 + (vuelta++ & 1));
        floodfill(200, 200, 9);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RellenoCirculo)->Unit(benchmark::kMicrosecond);

} // namespace
