// Random boards under random clicks, bombs and settling passes, checked
// against the model after every operation. A fault aborts, so that libFuzzer
// keeps the input that led to it.
//
// Input: one byte picks how many of COLORES the board uses; then one byte for
// every two cells, a nibble a cell, in storage order; then two bytes for each
// operation. Missing bytes read as 0, so a short input is a board of colour 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "juego/juego.h"
#include "juego/modelo_reglas.h"

namespace {

// Colour 1 first and empty second: the smallest choices give a board of one
// colour, then one colour with holes.
constexpr std::int16_t COLORES[] = {1, 0, 2, 4, 5, 14, 9, 15};
constexpr int N_COLORES = sizeof COLORES / sizeof COLORES[0];
constexpr int CASILLAS = COLUMNAS * FILAS;

struct lector {
    const std::uint8_t* datos;
    std::size_t tamano;
    std::size_t leidos = 0;

    bool queda() const { return leidos < tamano; }
    std::uint8_t byte() { return queda() ? datos[leidos++] : 0; }
};

void exige(const std::string& fallo) {
    if (fallo.empty()) return;
    std::fprintf(stderr, "%s\n", fallo.c_str());
    std::abort();
}

void lee_tablero(lector& l, modelo::tablero& t) {
    const int n_colores = 1 + l.byte() % N_COLORES;
    t = modelo::tablero_vacio();
    estructura* casilla = t.p();
    for (int n = 0; n < CASILLAS; n += 2) {
        const std::uint8_t dos = l.byte();
        casilla[n].color = COLORES[(dos & 0x0F) % n_colores];
        if (n + 1 < CASILLAS) casilla[n + 1].color = COLORES[(dos >> 4) % n_colores];
    }
}

enum operacion { CLIC, BOMBA, PASADA, ASIENTA };

// The low bit of the first byte and the second byte give the cell, two more
// bits of the first byte the operation.
void aplica(modelo::tablero& t, std::uint8_t primero, std::uint8_t segundo) {
    const int n = ((primero & 1) << 8 | segundo) % CASILLAS;
    const int i = n / FILAS, j = n % FILAS;
    bool movio = false;
    switch ((primero >> 1) & 3) {
    case CLIC:
        exige(modelo::comprueba_clic(t, i, j));
        break;
    case BOMBA:
        exige(modelo::comprueba_bomba(t, i, j));
        break;
    case PASADA:
        exige(modelo::comprueba_pasada(t, movio));
        break;
    case ASIENTA:
        exige(modelo::comprueba_asentamiento(t));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    // On the heap, where the sanitizer fences it in: this file is built
    // without instrumentation, and only the rules are watched.
    const auto tablero = std::make_unique<modelo::tablero>();
    modelo::tablero& t = *tablero;
    lector l{datos, tamano};
    lee_tablero(l, t);
    while (l.queda()) {
        const std::uint8_t primero = l.byte();
        aplica(t, primero, l.byte());
    }
    exige(modelo::comprueba_asentamiento(t));
    return 0;
}
