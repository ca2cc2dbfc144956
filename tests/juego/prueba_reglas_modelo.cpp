// The board rules against the model, over many random boards: clicks, bombs
// and settling passes made the way the play loop makes them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "juego/juego.h"
#include "modelo_reglas.h"

using modelo::tablero;

namespace {

constexpr std::int16_t PALETA[] = {1, 2, 4, 5, 14};

// Few colours make large groups, and holes make boards that are still
// settling; both are boards a click can meet.
tablero al_azar(std::mt19937& azar, int n_colores, double huecos) {
    std::uniform_int_distribution<int> color(0, n_colores - 1);
    std::bernoulli_distribution hueco(huecos);
    tablero t = modelo::tablero_vacio();
    for (auto& columna : t.m) {
        for (estructura& c : columna)
            c.color = hueco(azar) ? 0 : PALETA[color(azar)];
    }
    return t;
}

struct azar_de_casillas {
    std::uniform_int_distribution<int> columna{0, COLUMNAS - 1};
    std::uniform_int_distribution<int> fila{0, FILAS - 1};
};

constexpr double HUECOS[] = {0.0, 0.1, 0.4};

TEST(ModeloReglas, AClickEmptiesExactlyItsGroup) {
    std::mt19937 azar(20240601);
    azar_de_casillas casilla;
    for (int n = 0; n < 3000; ++n) {
        tablero t = al_azar(azar, 1 + n % 5, HUECOS[n % 3]);
        for (int clic = 0; clic < 12; ++clic) {
            const std::string fallo =
                modelo::comprueba_clic(t, casilla.columna(azar), casilla.fila(azar));
            ASSERT_EQ(fallo, "") << "board " << n;
        }
    }
}

TEST(ModeloReglas, SettlingEndsPackedFromAnyBoard) {
    std::mt19937 azar(7);
    for (int n = 0; n < 3000; ++n) {
        tablero t = al_azar(azar, 1 + n % 5, 0.05 + 0.9 * (n % 10) / 10);
        const std::string fallo = modelo::comprueba_asentamiento(t);
        ASSERT_EQ(fallo, "") << "board " << n;
    }
}

// One settling pass per turn, at most one click per turn, clicks landing
// while the board is still settling.
TEST(ModeloReglas, GamesPlayedAsThePlayLoopPlaysThem) {
    std::mt19937 azar(1987);
    azar_de_casillas casilla;
    std::uniform_int_distribution<int> que_hace(0, 99);
    for (int partida = 0; partida < 150; ++partida) {
        tablero t = al_azar(azar, 2 + partida % 4, 0.0);
        for (int pasada = 0; pasada < 300; ++pasada) {
            bool movio = false;
            std::string fallo = modelo::comprueba_pasada(t, movio);
            const int accion = que_hace(azar);
            const int i = casilla.columna(azar), j = casilla.fila(azar);
            if (fallo.empty() && accion < 30) fallo = modelo::comprueba_clic(t, i, j);
            if (fallo.empty() && accion >= 97) fallo = modelo::comprueba_bomba(t, i, j);
            ASSERT_EQ(fallo, "") << "game " << partida << ", pass " << pasada;
        }
        ASSERT_EQ(modelo::comprueba_asentamiento(t), "") << "game " << partida;
    }
}

} // namespace
