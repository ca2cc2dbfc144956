// The narrator: what it tells of the game's pictures, read as a player reads
// them, on small boards and on whole games played by script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../partida/apoyo_partida.h"
#include "plataforma/narrador.h"
#include "programa/geometria.h"

namespace {

using plataforma::Casilla;
using plataforma::Casillas;

// A board from rows of letters, top first: a azul, v verde, r rojo,
// m magenta, y amarillo, '.' empty.
Casillas tablero(const std::vector<std::string>& filas) {
    // Fills the cells column by column, so cell (i, j) lands at index i * filas + j: in the five
    // by three TABLERO below, column 2, row 1 is entry 2 * 3 + 1 = 7.
    Casillas c;
    c.filas = static_cast<int>(filas.size());
    // The first row sets the width for all of them, so there must be at least one row and none may
    // be shorter than the first.
    c.columnas = static_cast<int>(filas[0].size());
    for (int i = 0; i < c.columnas; ++i) {
        for (const std::string& fila : filas) {
            const char letra = fila[static_cast<std::size_t>(i)];
            c.colores.push_back(letra == 'a'   ? 1
                                : letra == 'v' ? 2
                                : letra == 'r' ? 4
                                : letra == 'm' ? 5
                                : letra == 'y' ? 14
                                               : 0);
        }
    }
    return c;
}

// Holds a red group of 4 down the left, a green one of 4 and a blue one of 3, a lone magenta and a
// lone yellow cell, and two empty cells. The expectations below are counted from this picture, so
// changing a letter changes them too.
const std::vector<std::string> TABLERO = {
    "rrvaa",
    "rmvya",
    "r.vv.",
};

TEST(Narrador, ACellIsToldByItsColourItsGroupAndItsPlace) {
    struct Caso {
        Casilla casilla;
        const char* texto;
    };
    // Casilla is zero-based, column first, while the spoken text counts from one: {1, 2} is told
    // as column 2, row 3. A cell with no neighbour of its colour is "sola" instead of a group of
    // 1, and an empty one gets only its place.
    const Caso casos[] = {
        {{0, 0}, "rojo, grupo de 4; columna 1, fila 1"},
        {{1, 1}, "magenta, sola; columna 2, fila 2"},
        {{1, 2}, "vacía; columna 2, fila 3"},
        {{2, 2}, "verde, grupo de 4; columna 3, fila 3"},
        {{3, 0}, "azul, grupo de 3; columna 4, fila 1"},
        {{3, 1}, "amarillo, sola; columna 4, fila 2"},
    };
    const Casillas c = tablero(TABLERO);
    for (const Caso& caso : casos)
        EXPECT_EQ(plataforma::describe_casilla(c, caso.casilla), caso.texto) << caso.texto;
}

// The answer is the first cell met that belongs to another group, which need not be that group's
// own first cell: from the blue {3, 0} the search passes {4, 0}, still blue, and stops at {0, 1},
// inside the red group that began at {0, 0}. Lone cells do not count as groups, so "amvyr" has
// none to offer.
TEST(Narrador, TheNextGroupIsTheFirstCellOfAnotherGroupInReadingOrderWrappingRound) {
    struct Caso {
        std::vector<std::string> filas;
        std::optional<Casilla> desde;
        std::optional<Casilla> hasta;
    };
    const Caso casos[] = {
        // Along the row, past the pointer's own group.
        {TABLERO, Casilla{0, 0}, Casilla{2, 0}},
        {TABLERO, Casilla{2, 0}, Casilla{3, 0}},
        // Down to the next row, skipping single cells and empty ones.
        {TABLERO, Casilla{3, 0}, Casilla{0, 1}},
        // Round from the last cell to the first.
        {TABLERO, Casilla{4, 2}, Casilla{0, 0}},
        // Off the board: the first group from the top left.
        {TABLERO, std::nullopt, Casilla{0, 0}},
        // The same colour elsewhere is another group.
        {{"aamaa"}, Casilla{0, 0}, Casilla{3, 0}},
        // Only the pointer's group, or no group at all: none.
        {{"aamv."}, Casilla{1, 0}, std::nullopt},
        {{"amvyr"}, Casilla{0, 0}, std::nullopt},
        {{"....."}, std::nullopt, std::nullopt},
    };
    for (const Caso& caso : casos) {
        const auto hasta = plataforma::siguiente_grupo(tablero(caso.filas), caso.desde);
        // In the failure message -1 stands for a pointer off the board, since a real column is
        // never negative.
        EXPECT_EQ(hasta, caso.hasta)
            << caso.filas[0] << " from " << (caso.desde ? caso.desde->columna : -1);
    }
}

TEST(Narrador, TheDialIsReadAtEveryStepOfTheGame) {
    // The game's hand drawn at each of its angles: 10 degrees are 5 seconds.
    const auto esfera = programa::escena_del_juego().esfera;
    // From the full 170 seconds at 340 degrees down to zero at 0 degrees, 35 positions in all.
    // Each is drawn on a fresh screen, so no earlier hand is left under the one being read.
    for (int angulo = 340; angulo >= 0; angulo -= 10) {
        const auto p = partida::dibujo([angulo] {
            dibuja_corona(200, 50, 25);
            dibuja_aguja(200, 50, 25, static_cast<float>(angulo), -10);
        });
        EXPECT_EQ(plataforma::lee_segundos(p, esfera), angulo / 2) << angulo;
    }
    // A screen without a dial must read as no value at all, because 0 is already the valid reading
    // of a hand at 0 degrees.
    EXPECT_EQ(plataforma::lee_segundos(partida::dibujo([] {}), esfera), std::nullopt);
}

// A whole run under a script, with what the narrator told; estado and
// puntero, when given, are asked for at the end of the script.
std::vector<std::string> narracion(const std::string& guion, bool estado = false,
                                   bool siguiente = false) {
    // Declared before the narrator because the callback writes into it by reference, so it has to
    // outlive the narrator.
    std::vector<std::string> dicho;
    // The narrator is set up before the run starts so that it can tell the run from its first
    // picture. Alerts get a "! " prefix, which lets the expected lists check urgency along with
    // the text.
    plataforma::Narrador narrador(programa::escena_del_juego(), [&](const plataforma::Mensaje& m) {
        dicho.push_back((m.alerta ? "! " : "") + m.texto);
    });
    partida::corre(guion);
    // Asked only once the script has run out, so the answer describes the last picture. It comes
    // through the same callback and is therefore the last entry in dicho.
    if (estado) narrador.cuenta_el_estado();
    if (siguiente) {
        // A found group is returned as a screen point and noted here as "-> x y". When there is
        // none, the last entry is the narrator's own message, as the "no other group" case
        // expects.
        if (const auto p = narrador.busca_el_siguiente_grupo())
            dicho.push_back("-> " + std::to_string(p->x) + " " + std::to_string(p->y));
    }
    return dicho;
}

// The fixed start time makes every run deal the same board, which the colours and group sizes
// expected below depend on.
const std::string DEAL = "inicio 1700000000\nespera 0.5\ntecla S\nespera 0.5\n";
// The game draws this prompt with the byte A8 for the opening question mark and a space at the
// end; the narrator is expected to give a proper "¿" and no trailing space.
const std::string PROMPT = "¿Desea hechar una partida?(S/N):";

TEST(Narrador, TellsWhatTheGameShows) {
    struct Caso {
        const char* nombre;
        std::string guion;
        std::vector<std::string> dicho;
    };
    // Board pixels turn into cells by (x - 100) / 20, so 300 250 is column index 10, row index 7,
    // told as column 11, row 8. Moving from 130 110 to 135 115 stays in one cell and must add
    // nothing. The time is told at the first 5-second step at or below each quarter of 170: 127.5
    // gives 125, 85 gives 85 and 42.5 gives 40. With "azar 0" the whole board is one colour, so a
    // single click wins.
    const Caso casos[] = {
        {"the prompt once, however often a stray key draws it again",
         "espera 0.2\ntecla x\nespera 0.2\ntecla y\nespera 0.2\n",
         {PROMPT}},
        {"a new game with its bombs and time",
         DEAL,
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos"}},
        {"the pointer at every move, on cells and on the counter box",
         DEAL + "raton 110 110\nespera 0.1\nraton 130 110\nespera 0.1\nraton 135 115\n"
                "espera 0.1\nraton 340 50\nespera 0.1\nraton 20 20\nespera 0.1\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos", "magenta, sola; columna 1, fila 1",
          "azul, sola; columna 2, fila 1", "Contador: 10 bombas, modo bomba desactivado"}},
        {"a click that removes a group, and one that removes nothing",
         DEAL + "clic 300 250\nespera 0.5\nclic 110 110\nespera 0.5\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos",
          "magenta, grupo de 3; columna 11, fila 8", "se van 3, quedan 372",
          "magenta, sola; columna 1, fila 1", "nada"}},
        {"bomb mode on and off, and a bomb",
         DEAL + "clic 340 50\nespera 0.2\nclic 340 50\nespera 0.2\nclic 340 50\nespera 0.2\n"
                "clic 110 110\nespera 0.5\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos",
          "Contador: 10 bombas, modo bomba desactivado", "! Modo bomba activado",
          "! Modo bomba desactivado", "! Modo bomba activado", "magenta, sola; columna 1, fila 1",
          "9 bombas", "! Modo bomba desactivado", "se va 1, quedan 374"}},
        {"the pause",
         DEAL + "tecla P\nespera 0.5\ntecla x\nespera 0.5\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos",
          "Juego en pausa, pulse una tecla para continuar"}},
        {"the time at each quarter, and a lost game",
         DEAL + "espera 171\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos", "quedan 125 segundos",
          "quedan 85 segundos", "quedan 40 segundos",
          "! Ha perdido.¿Desea hechar otra partida?(S/N):"}},
        {"a won game, its last cells told before the end",
         "azar 0\nespera 0.5\ntecla S\nespera 0.5\nclic 110 110\nespera 1\n",
         {PROMPT, "Partida nueva: 10 bombas, 170 segundos", "azul, grupo de 375; columna 1, fila 1",
          "se van 375, quedan 0", "! Ha ganado. ¿Desea volver a jugar?(S/N)"}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(narracion(caso.guion), caso.dicho) << caso.nombre;
}

TEST(Narrador, TellsTheStateAndFindsTheNextGroupWhenAsked) {
    struct Caso {
        const char* nombre;
        std::string guion;
        bool estado, siguiente;
        std::string ultimo;
    };
    // Eleven seconds of waiting hold two 5-second steps, hence 170 - 10 = 160. The point 190 110
    // is the centre of the fifth cell in the top row: 100 + 20 * 4 + 10 = 190.
    const Caso casos[] = {
        {"the prompt again", "espera 0.5\n", true, false, PROMPT},
        {"the time, bombs, cells and the pointer's cell",
         DEAL + "clic 340 50\nespera 0.2\nraton 300 250\nespera 11\n", true, false,
         "quedan 160 segundos, 10 bombas, modo bomba activado, 375 casillas; "
         "magenta, grupo de 3; columna 11, fila 8"},
        {"the next group's centre from the pointer's cell", DEAL + "raton 110 110\nespera 0.1\n",
         false, true, "-> 190 110"},
        {"no other group", "azar 0\nespera 0.5\ntecla S\nespera 0.5\nraton 130 130\nespera 0.1\n",
         false, true, "No quedan otros grupos; azul, grupo de 375; columna 2, fila 2"},
    };
    for (const Caso& caso : casos) {
        const auto dicho = narracion(caso.guion, caso.estado, caso.siguiente);
        // Has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(dicho.empty()) << caso.nombre;
        EXPECT_EQ(dicho.back(), caso.ultimo) << caso.nombre;
    }
}

} // namespace
