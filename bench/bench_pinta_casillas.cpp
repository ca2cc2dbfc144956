// The game's own board repaint, on dealt boards, against a plain memset of
// the 501 x 301 board area: the least any repaint of it could cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "juego/juego.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace {

constexpr int ORIGEN = 100;
constexpr int ANCHO_TABLERO = 501, ALTO_TABLERO = 301;

// Two boards dealt a second apart: repainting one over the other changes most
// cells' colours, as the first repaints of a game do; repainting a board over
// itself is the settling steps' common case.
struct Tableros {
    matriz_t a, b;
};

Tableros abre_y_reparte() {
    plataforma::MaquinaVirtual::Configuracion cfg;
    cfg.inicio_s = 1'700'000'000;
    plataforma::MaquinaVirtual::instala(cfg);
    inicia_modo_grafico();
    Tableros t;
    inicializa_casillas(1, &t.a[0][0]);
    plataforma::MaquinaVirtual::Configuracion otro = cfg;
    ++otro.inicio_s;
    plataforma::MaquinaVirtual::instala(otro);
    inicia_modo_grafico();
    inicializa_casillas(1, &t.b[0][0]);
    return t;
}

void borra_tablero(std::uint8_t color) {
    std::uint8_t* p = plataforma::pantalla().pixeles.data() + ORIGEN * plataforma::ANCHO + ORIGEN;
    for (int fila = 0; fila < ALTO_TABLERO; ++fila, p += plataforma::ANCHO)
        std::memset(p, color, ANCHO_TABLERO);
}

using Reloj = std::chrono::steady_clock;

double segundos_desde(Reloj::time_point inicio) {
    return std::chrono::duration<double>(Reloj::now() - inicio).count();
}

// Both in one run, interleaved, so that the ratio compares like with like.
// The memset is repeated so that the clock's own cost stays out of it.
void BM_PintaCasillasFrenteAMemset(benchmark::State& state) {
    Tableros t = abre_y_reparte();
    constexpr int MEMSETS = 16;
    double t_pinta = 0, t_memset = 0;
    std::int64_t vueltas = 0;
    for (auto _ : state) {
        const estructura* tablero = (vueltas & 1) ? &t.b[0][0] : &t.a[0][0];
        auto inicio = Reloj::now();
        pinta_casillas(tablero);
        benchmark::ClobberMemory();
        t_pinta += segundos_desde(inicio);

        inicio = Reloj::now();
        for (int m = 0; m < MEMSETS; ++m) {
            borra_tablero(static_cast<std::uint8_t>(m + vueltas));
            benchmark::ClobberMemory();
        }
        t_memset += segundos_desde(inicio) / MEMSETS;
        ++vueltas;
    }
    const auto n = static_cast<double>(vueltas);
    state.counters["pinta_us"] = t_pinta / n * 1e6;
    state.counters["memset_us"] = t_memset / n * 1e6;
    state.counters["proporcion"] = t_pinta / t_memset;
}
BENCHMARK(BM_PintaCasillasFrenteAMemset)->Unit(benchmark::kMicrosecond);

// A settling step's repaint: the same board over itself.
void BM_PintaCasillasSobreSiMismo(benchmark::State& state) {
    Tableros t = abre_y_reparte();
    pinta_casillas(&t.a[0][0]);
    for (auto _ : state) {
        pinta_casillas(&t.a[0][0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PintaCasillasSobreSiMismo)->Unit(benchmark::kMicrosecond);

} // namespace
