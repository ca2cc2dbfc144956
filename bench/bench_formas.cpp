// What the shapes add to a present: the view of a dealt board, against a
// plain copy of the picture, which is the least a view with a picture of its
// own could cost.
#include <benchmark/benchmark.h>

#include "juego/juego.h"
#include "plataforma/formas.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"
#include "programa/geometria.h"

namespace {

const plataforma::Pixeles& tablero_repartido() {
    static const plataforma::Pixeles p = [] {
        plataforma::MaquinaVirtual::Configuracion cfg;
        cfg.inicio_s = 1'700'000'000;
        plataforma::MaquinaVirtual::instala(cfg);
        inicia_modo_grafico();
        matriz_t m;
        inicializa_casillas(1, &m[0][0]);
        pinta_casillas(&m[0][0]);
        return plataforma::pantalla().pixeles;
    }();
    return p;
}

void BM_vista_con_formas(benchmark::State& state) {
    plataforma::Vista vista(programa::tablero_del_juego());
    vista.pon_formas(true);
    const plataforma::Pixeles& juego = tablero_repartido();
    for (auto _ : state)
        benchmark::DoNotOptimize(vista.de(juego).data());
}
BENCHMARK(BM_vista_con_formas);

void BM_copia_de_la_imagen(benchmark::State& state) {
    const plataforma::Pixeles& juego = tablero_repartido();
    plataforma::Pixeles copia{};
    for (auto _ : state) {
        copia = juego;
        benchmark::DoNotOptimize(copia.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copia_de_la_imagen);

} // namespace
