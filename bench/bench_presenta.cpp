// The cost of showing frames in the real window. It needs a display (make
// bench's Xvfb, or a desktop); without one it is skipped.
//
// - One whole 640 x 480 frame at the window's opening scale: palette indices
//   to pixels, the upload and the render.
// - A click's frame, one cell of the board changed, in a 3840 x 2160 window
//   that the picture fills (2880 x 2160, not a whole scale): drawn straight
//   into the window's own pixels, as without a graphics card, and through
//   the renderer's texture (OpenGL), as on a desktop with one. Side by side,
//   the two ways of the same frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "programa/geometria.h"

using namespace plataforma;

namespace {

// Every colour, in runs of different lengths, so the conversion cannot
// coast on a uniform picture.
Pixeles imagen_de_prueba() {
    Pixeles pixeles;
    for (std::size_t i = 0; i < pixeles.size(); ++i) {
        pixeles[i] = static_cast<std::uint8_t>((i / 7 + i / ANCHO) % 16);
    }
    return pixeles;
}

bool abre_la_ventana(benchmark::State& state) {
    instala_maquina_sdl();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    if (graphresult() == RESULTADO_CORRECTO) return true;
    state.SkipWithError("no display to open a window in");
    instala_maquina(nullptr);
    return false;
}

void BM_PresentaUnFotograma(benchmark::State& state) {
    if (!abre_la_ventana(state)) return;
    const Pixeles pixeles = imagen_de_prueba();
    for (auto _ : state) {
        maquina().presenta(pixeles, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    instala_maquina(nullptr);
}
BENCHMARK(BM_PresentaUnFotograma)->Unit(benchmark::kMicrosecond);

// The window's first: the machine makes one.
SDL_Window* la_ventana() {
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* v = SDL_GetWindowFromID(id)) return v;
    }
    return nullptr;
}

// state.range(0): 0 the window's own pixels, 1 the renderer's texture.
void BM_FotogramaDeUnClic(benchmark::State& state) {
    const bool textura = state.range(0) == 1;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, textura ? "opengl" : "software",
                            SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    pon_modo_de_escala(ModoDeEscala::llena);
    if (!abre_la_ventana(state)) return;
    pon_modo_de_escala(ModoDeEscala::llena);
    SDL_Window* ventana = la_ventana();
    if (ventana == nullptr) {
        state.SkipWithError("no window found");
        instala_maquina(nullptr);
        return;
    }
    SDL_SetWindowSize(ventana, 3840, 2160);
    // The machine takes the new size in from its events.
    for (int i = 0; i < 50; ++i) {
        SDL_Delay(2);
        maquina().recoge_entrada();
    }
    int ancho = 0, alto = 0;
    SDL_GetWindowSizeInPixels(ventana, &ancho, &alto);
    Pixeles antes = imagen_de_prueba();
    Pixeles despues = antes;
    const Tablero tablero = programa::tablero_del_juego();
    const Punto esquina = {tablero.origen.x + 5 * tablero.lado,
                           tablero.origen.y + 5 * tablero.lado};
    for (int y = 1; y < tablero.lado; ++y) {
        for (int x = 1; x < tablero.lado; ++x) {
            despues[static_cast<std::size_t>(esquina.y + y) * ANCHO +
                    static_cast<std::size_t>(esquina.x + x)] = 0;
        }
    }
    maquina().presenta(antes, false);
    bool alterna = false;
    for (auto _ : state) {
        maquina().presenta(alterna ? antes : despues, false);
        alterna = !alterna;
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(textura ? "texture" : "window pixels") + " " +
                   std::to_string(ancho) + "x" + std::to_string(alto));
    state.SetItemsProcessed(state.iterations());
    instala_maquina(nullptr);
}
BENCHMARK(BM_FotogramaDeUnClic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
