// The cost of showing one 640 x 480 frame in the real window: palette indices
// to pixels, the texture update and the render at the window's scale. It
// needs a display (make test's Xvfb, or a desktop); without one it is
// skipped.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/sdl/maquina_sdl.h"

using namespace plataforma;

namespace {

void BM_PresentaUnFotograma(benchmark::State& state) {
    instala_maquina_sdl();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    if (graphresult() != RESULTADO_CORRECTO) {
        state.SkipWithError("no display to open a window in");
        return;
    }
    // Every colour, in runs of different lengths, so the conversion cannot
    // coast on a uniform picture.
    Pixeles pixeles;
    for (std::size_t i = 0; i < pixeles.size(); ++i) {
        pixeles[i] = static_cast<std::uint8_t>((i / 7 + i / ANCHO) % 16);
    }
    for (auto _ : state) {
        maquina().presenta(pixeles, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    instala_maquina(nullptr);
}
BENCHMARK(BM_PresentaUnFotograma)->Unit(benchmark::kMicrosecond);

} // namespace
