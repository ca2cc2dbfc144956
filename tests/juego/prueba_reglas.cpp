// The board rules on boards built by hand: the settling steps written as
// strings (one character a cell, read from the bottom row up; or one a column,
// read from column 0 rightwards), and the removal at the edges of the board.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "juego/juego.h"
#include "modelo_reglas.h"

using modelo::tablero;
using modelo::tablero_vacio;

namespace {

constexpr std::int16_t PALETA[] = {1, 2, 4, 5, 14};
constexpr int N_PALETA = 5;

// A letter is a coloured cell (A blue, B green ...), a hyphen an empty one.
std::int16_t color_de(char letra) {
    return letra == '-' ? 0 : PALETA[(letra - 'A') % N_PALETA];
}

char letra_de(std::int16_t color) {
    if (color == 0) return '-';
    for (int n = 0; n < N_PALETA; ++n) {
        if (PALETA[n] == color) return static_cast<char>('A' + n);
    }
    return '?';
}

std::string sin_vacias_al_final(std::string s) {
    s.erase(s.find_last_not_of('-') + 1);
    return s;
}

// Column i from the bottom row up; the cells above the string are empty.
void escribe_columna(tablero& t, int i, const std::string& celdas) {
    for (int k = 0; k < FILAS; ++k) {
        t.m[i][FILAS - 1 - k].color = k < static_cast<int>(celdas.size()) ? color_de(celdas[k]) : 0;
    }
}

std::string lee_columna(const tablero& t, int i) {
    std::string celdas;
    for (int j = FILAS - 1; j >= 0; --j)
        celdas += letra_de(t.color(i, j));
    return sin_vacias_al_final(celdas);
}

// For the closing step a letter stands for a whole packed column. Each letter
// has its own height and its own colours from the bottom up, so that a column
// that moves in part, or turned over, no longer reads as its letter.
std::string columna_de(char letra) {
    constexpr int ALTURAS[] = {3, 15, 1, 7, 11};
    const int n = letra - 'A';
    std::string celdas;
    for (int s = 0; s < ALTURAS[n % N_PALETA]; ++s)
        celdas += static_cast<char>('A' + (n + s) % N_PALETA);
    return celdas;
}

void escribe_columnas(tablero& t, const std::string& columnas) {
    for (int i = 0; i < static_cast<int>(columnas.size()); ++i) {
        escribe_columna(t, i, columnas[i] == '-' ? "" : columna_de(columnas[i]));
    }
}

std::string lee_columnas(const tablero& t) {
    std::string columnas;
    for (int i = 0; i < COLUMNAS; ++i) {
        const std::string celdas = lee_columna(t, i);
        char letra = celdas.empty() ? '-' : '?';
        for (char l = 'A'; l < 'A' + N_PALETA; ++l) {
            if (celdas == columna_de(l)) letra = l;
        }
        columnas += letra;
    }
    return sin_vacias_al_final(columnas);
}

// A board before the first call and after each call that gives 1; the call
// after the last of them gives 0 and changes nothing.
struct pasos {
    std::string antes;
    std::vector<std::string> despues;
};

template <typename Escribe, typename Lee, typename Ajusta>
void sigue_los_pasos(const pasos& caso, Escribe escribe, Lee lee, Ajusta ajusta) {
    SCOPED_TRACE("before: \"" + caso.antes + "\"");
    tablero t = tablero_vacio();
    escribe(t, caso.antes);
    for (std::size_t n = 0; n < caso.despues.size(); ++n) {
        ASSERT_EQ(ajusta(t.p()), 1) << "call " << n + 1;
        ASSERT_EQ(lee(t), caso.despues[n]) << "after call " << n + 1;
    }
    const std::string final = lee(t);
    EXPECT_EQ(ajusta(t.p()), 0) << "last call";
    EXPECT_EQ(lee(t), final) << "the last call moved something";
}

const pasos EJEMPLOS_FILAS[] = {
    {"A-BC", {"ABC"}},
    {"A--BC", {"A-BC", "ABC"}},
    {"--A", {"-A", "A"}},
    {"A-B-C", {"AB-C", "ABC"}},
    {"A-B--C", {"AB-C", "ABC"}},
    {"-A-B-C", {"A-BC", "ABC"}},
    {"A--B--C", {"A-B-C", "AB-C", "ABC"}},
    // Packed columns, the empty one and the full one, do not move.
    {"", {}},
    {"ABC", {}},
    {"ABCDEABCDEABCDE", {}},
    // The shift pulls down the top row too, and leaves it empty.
    {"-BCDEABCDEABCDE", {"BCDEABCDEABCDE"}},
};

// The same column alone at either edge of the board, and in every column at
// once: each column falls by itself, and the result is the board's.
TEST(AjustaFilas, FollowsTheWorkedExamples) {
    struct colocacion {
        const char* nombre;
        int primera, ultima;
    };
    for (const colocacion& c : {colocacion{"column 0", 0, 0}, colocacion{"column 24", 24, 24},
                                colocacion{"every column", 0, 24}}) {
        SCOPED_TRACE(c.nombre);
        const auto escribe = [&](tablero& t, const std::string& celdas) {
            for (int i = c.primera; i <= c.ultima; ++i)
                escribe_columna(t, i, celdas);
        };
        const auto lee = [&](const tablero& t) {
            const std::string primera = lee_columna(t, c.primera);
            for (int i = 0; i < COLUMNAS; ++i) {
                const bool usada = i >= c.primera && i <= c.ultima;
                if (lee_columna(t, i) != (usada ? primera : ""))
                    return "column " + std::to_string(i);
            }
            return primera;
        };
        for (const pasos& caso : EJEMPLOS_FILAS)
            sigue_los_pasos(caso, escribe, lee, ajusta_filas);
    }
}

TEST(AjustaFilas, ACellInTheTopRowFallsOneRowPerCall) {
    tablero t = tablero_vacio();
    t.m[6][0].color = 14;
    for (int fila = 1; fila < FILAS; ++fila) {
        ASSERT_EQ(ajusta_filas(t.p()), 1);
        ASSERT_EQ(t.color(6, fila), 14) << "after " << fila << " calls";
        ASSERT_EQ(modelo::cuenta_colores(t).at(14), 1);
    }
    EXPECT_EQ(ajusta_filas(t.p()), 0);
    EXPECT_EQ(t.color(6, FILAS - 1), 14);
}

const pasos EJEMPLOS_COLUMNAS[] = {
    {"AB-CD", {"ABCD"}},
    {"A--B", {"A-B", "AB"}},
    {"-ABC", {"ABC"}},
    {"A-B--C", {"AB-C", "ABC"}},
    {"A-B-C-D", {"AB-CD", "ABCD"}},
    // Column 24 takes part in the scan like any other.
    {"ABCDEABCDEABCDEABCDEABC-D", {"ABCDEABCDEABCDEABCDEABCD"}},
    // Nothing to close: an empty board, cells in column 0 only, a full board.
    {"", {}},
    {"A", {}},
    {"ABCDEABCDEABCDEABCDEABCDE", {}},
};

TEST(AjustaColumnas, FollowsTheWorkedExamples) {
    for (const pasos& caso : EJEMPLOS_COLUMNAS) {
        sigue_los_pasos(caso, escribe_columnas, lee_columnas, ajusta_columnas);
    }
}

TEST(AjustaColumnas, ALoneColumnInColumn24MovesOneColumnPerCall) {
    tablero t = tablero_vacio();
    escribe_columnas(t, std::string(COLUMNAS - 1, '-') + "B");
    for (int columna = COLUMNAS - 2; columna >= 0; --columna) {
        ASSERT_EQ(ajusta_columnas(t.p()), 1);
        ASSERT_EQ(lee_columnas(t), std::string(columna, '-') + "B");
    }
    EXPECT_EQ(ajusta_columnas(t.p()), 0);
    EXPECT_EQ(lee_columnas(t), "B");
}

// Only the bottom cell is looked at: a column whose bottom is empty counts as
// empty and is overwritten, whatever floats above it. The play loop never
// closes columns while anything can still fall, so this never loses a cell.
TEST(AjustaColumnas, TakesTheBottomCellAsTheSignOfAnEmptyColumn) {
    tablero t = tablero_vacio();
    escribe_columnas(t, "-A");
    t.m[0][0].color = 14;
    ASSERT_EQ(ajusta_columnas(t.p()), 1);
    EXPECT_EQ(lee_columnas(t), "A");
    EXPECT_EQ(modelo::cuenta_colores(t)[14], 0);
}

struct casilla {
    int i, j;
};

std::vector<casilla> anillo(int i0, int j0, int lado) {
    std::vector<casilla> borde;
    for (int k = 0; k < lado - 1; ++k) {
        borde.push_back({i0 + k, j0});
        borde.push_back({i0 + lado - 1, j0 + k});
        borde.push_back({i0 + lado - 1 - k, j0 + lado - 1});
        borde.push_back({i0, j0 + lado - 1 - k});
    }
    return borde;
}

std::vector<casilla> bloque(int i0, int j0, int lado) {
    std::vector<casilla> dentro;
    for (int i = i0; i < i0 + lado; ++i) {
        for (int j = j0; j < j0 + lado; ++j)
            dentro.push_back({i, j});
    }
    return dentro;
}

// Cells written in order over a background in which no two side neighbours
// share a colour, so that any cell emptied beyond the expected ones shows.
struct capa {
    std::int16_t color;
    std::vector<casilla> casillas;
};

struct caso_clic {
    const char* nombre;
    std::vector<capa> capas;
    casilla clic;
    std::int16_t resultado;
    std::vector<casilla> vaciadas;
};

tablero tablero_de(const caso_clic& caso) {
    tablero t = tablero_vacio();
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j)
            t.m[i][j].color = (i + j) % 2 ? 4 : 5;
    }
    for (const capa& c : caso.capas) {
        for (const casilla& en : c.casillas)
            t.m[en.i][en.j].color = c.color;
    }
    return t;
}

const std::vector<caso_clic> CASOS_CLIC = {
    // An empty cell does not gather the empty cells around it.
    {"empty cell", {{0, {{3, 3}, {4, 3}, {2, 3}, {3, 4}, {3, 2}}}}, {3, 3}, 0, {}},
    {"lone cell", {{1, {{10, 7}}}}, {10, 7}, 0, {}},
    {"diagonal neighbours only", {{1, {{5, 5}, {4, 4}, {6, 4}, {4, 6}, {6, 6}}}}, {5, 5}, 0, {}},
    // [i][14] and [i + 1][0] are next to each other in storage only.
    {"bottom of a column, top of the next", {{1, {{3, 14}, {4, 0}}}}, {3, 14}, 0, {}},
    {"top of a column, bottom of the one before", {{1, {{3, 14}, {4, 0}}}}, {4, 0}, 0, {}},
    {"bottom pair beside a top cell",
     {{1, {{3, 13}, {3, 14}, {4, 0}}}},
     {3, 14},
     1,
     {{3, 13}, {3, 14}}},
    {"top pair beside a bottom cell",
     {{1, {{3, 14}, {4, 0}, {4, 1}}}},
     {4, 0},
     1,
     {{4, 0}, {4, 1}}},
    {"pair in columns 23 and 24, right", {{1, {{23, 7}, {24, 7}}}}, {24, 7}, 1, {{23, 7}, {24, 7}}},
    {"pair in columns 23 and 24, left", {{1, {{23, 7}, {24, 7}}}}, {23, 7}, 1, {{23, 7}, {24, 7}}},
    {"pair in rows 13 and 14, lower", {{1, {{8, 13}, {8, 14}}}}, {8, 14}, 1, {{8, 13}, {8, 14}}},
    {"pair in rows 13 and 14, upper", {{1, {{8, 13}, {8, 14}}}}, {8, 13}, 1, {{8, 13}, {8, 14}}},
    {"corner [0][0]", {{1, {{0, 0}, {0, 1}}}}, {0, 0}, 1, {{0, 0}, {0, 1}}},
    {"corner [24][0]", {{1, {{24, 0}, {23, 0}}}}, {24, 0}, 1, {{24, 0}, {23, 0}}},
    {"corner [0][14]", {{1, {{0, 14}, {0, 13}}}}, {0, 14}, 1, {{0, 14}, {0, 13}}},
    {"corner [24][14]", {{1, {{24, 14}, {24, 13}}}}, {24, 14}, 1, {{24, 14}, {24, 13}}},
    // A ring around another colour, with a cell of the ring's colour inside
    // that touches it only through the enclosed cells.
    {"ring",
     {{1, anillo(5, 3, 5)}, {2, bloque(6, 4, 3)}, {1, {{7, 5}}}},
     {5, 3},
     1,
     anillo(5, 3, 5)},
    // Two groups of one colour apart: the click takes its own.
    {"two groups of one colour",
     {{1, bloque(0, 0, 3)}, {1, bloque(4, 0, 3)}},
     {5, 1},
     1,
     bloque(4, 0, 3)},
};

TEST(EliminaCasillas, EmptiesTheGroupAndNothingElse) {
    for (const caso_clic& caso : CASOS_CLIC) {
        SCOPED_TRACE(caso.nombre);
        tablero t = tablero_de(caso);
        tablero esperado = t;
        for (const casilla& c : caso.vaciadas)
            esperado.m[c.i][c.j].color = 0;
        const std::int16_t r = elimina_casillas(static_cast<std::int16_t>(caso.clic.i),
                                                static_cast<std::int16_t>(caso.clic.j),
                                                t.casilla(caso.clic.i, caso.clic.j));
        EXPECT_EQ(r, caso.resultado);
        EXPECT_TRUE(modelo::iguales(t, esperado))
            << "cells wrong (found/expected):" << modelo::diferencias(t, esperado);
    }
}

// The whole board is one group: the deepest a removal can go.
TEST(EliminaCasillas, EmptiesASingleColourBoardWithOneClick) {
    for (const casilla& clic : {casilla{0, 0}, casilla{24, 14}, casilla{12, 7}}) {
        SCOPED_TRACE(modelo::en(clic.i, clic.j));
        tablero t = tablero_vacio();
        for (auto& columna : t.m) {
            for (estructura& c : columna)
                c.color = 2;
        }
        EXPECT_EQ(elimina_casillas(static_cast<std::int16_t>(clic.i),
                                   static_cast<std::int16_t>(clic.j), t.casilla(clic.i, clic.j)),
                  1);
        EXPECT_TRUE(modelo::iguales(t, tablero_vacio()));
    }
}

TEST(EliminaConBomba, EmptiesItsCellAloneAndOnlyOnce) {
    tablero t = tablero_vacio();
    for (auto& columna : t.m) {
        for (estructura& c : columna)
            c.color = 5;
    }
    tablero esperado = t;
    esperado.m[12][7].color = 0;
    EXPECT_EQ(elimina_con_bomba(t.casilla(12, 7)), 1);
    EXPECT_TRUE(modelo::iguales(t, esperado)) << modelo::diferencias(t, esperado);
    EXPECT_EQ(elimina_con_bomba(t.casilla(12, 7)), 0);
    EXPECT_TRUE(modelo::iguales(t, esperado)) << modelo::diferencias(t, esperado);
}

} // namespace
