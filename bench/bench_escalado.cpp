// Sharp scaling of a whole frame at the sizes a large screen asks for: it
// runs on every present at those sizes, so it must stay well within a frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "plataforma/escalado.h"

using namespace plataforma;

namespace {

void escala_el_marco(benchmark::State& estado) {
    const Tamano t{static_cast<int>(estado.range(0)), static_cast<int>(estado.range(1))};
    std::mt19937 azar(5);
    Pixeles p{};
    for (auto& v : p)
        v = static_cast<std::uint8_t>(azar() % 16);
    std::array<std::uint32_t, 16> colores{};
    for (std::size_t i = 0; i < colores.size(); ++i)
        colores[i] = 0xFF000000u | PALETA[i];
    std::vector<std::uint32_t> destino(static_cast<std::size_t>(t.ancho) * t.alto);
    for (auto _ : estado) {
        escala_nitida(p, colores, t, {0, 0, t.ancho, t.alto}, destino.data(), t.ancho);
        benchmark::DoNotOptimize(destino.data());
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * t.ancho * t.alto);
}

} // namespace

// 1366 x 768 (f = 1.6), 1920 x 1080 filled (2.25), 3840 x 2160 filled (4.5).
BENCHMARK(escala_el_marco)
    ->Args({1024, 768})
    ->Args({1440, 1080})
    ->Args({2880, 2160})
    ->Unit(benchmark::kMillisecond);
