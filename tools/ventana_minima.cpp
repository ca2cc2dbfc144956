// The least an SDL2 program can do to show a picture: a 640 x 480 window,
// cleared and presented once. The start-up benchmark measures the game
// against it.
//   ventana_minima [ESCALA]    a window ESCALA times as wide and high, to
//                              compare with the game's at the same scale
//
// With COLORINES_MARCA_PRIMER_FOTOGRAMA=1 it writes, as the game does,
//   primer fotograma MICROSEGUNDOS
// on standard error once its first present returns (calendar time, so that a
// script can subtract the moment it started the program). It then waits for
// a quit request (a close, or SIGTERM, which SDL turns into one).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void marca_primer_fotograma() {
    const char* marca = std::getenv("COLORINES_MARCA_PRIMER_FOTOGRAMA");
    if (marca == nullptr || std::strcmp(marca, "1") != 0) return;
    const auto ahora = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "primer fotograma %lld\n", static_cast<long long>(ahora.count()));
}

} // namespace

int main(int argc, char* argv[]) {
    const int escala = argc > 1 ? std::atoi(argv[1]) : 1;
    if (escala < 1 || escala > 8) {
        std::fprintf(stderr, "uso: %s [ESCALA 1-8]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* ventana =
        SDL_CreateWindow("Ventana minima", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         640 * escala, 480 * escala, SDL_WINDOW_SHOWN);
    SDL_Renderer* pintor = ventana ? SDL_CreateRenderer(ventana, -1, 0) : nullptr;
    if (pintor == nullptr) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(pintor, 0, 0, 0, 255);
    SDL_RenderClear(pintor);
    SDL_RenderPresent(pintor);
    marca_primer_fotograma();

    SDL_Event evento;
    while (SDL_WaitEvent(&evento) != 0 && evento.type != SDL_QUIT) {
    }
    SDL_DestroyRenderer(pintor);
    SDL_DestroyWindow(ventana);
    SDL_Quit();
    return 0;
}
