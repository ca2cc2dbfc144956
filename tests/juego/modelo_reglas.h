// An independent model of the board rules, shared by the tests and the fuzzer:
// the group of a cell is found by a breadth-first search, and every operation
// is checked against what must hold after it. A check applies the operation to
// the board and gives "" when everything held, else a description of the fault.
#pragma once

#include <array>
#include <cstdint>
#include <queue>
#include <string>
#include <utility>

#include "juego/juego.h"

namespace modelo {

struct tablero {
    matriz_t m;

    estructura* p() { return &m[0][0]; }
    estructura* casilla(int i, int j) { return &m[i][j]; }
    std::int16_t color(int i, int j) const { return m[i][j].color; }
};

// An empty board with the geometry a deal gives it.
inline tablero tablero_vacio() {
    tablero t;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            t.m[i][j] = {static_cast<std::int16_t>(100 + 20 * i),
                         static_cast<std::int16_t>(100 + 20 * j), 0};
        }
    }
    return t;
}

inline bool iguales(const tablero& a, const tablero& b) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const estructura &ca = a.m[i][j], &cb = b.m[i][j];
            if (ca.x != cb.x || ca.y != cb.y || ca.color != cb.color) return false;
        }
    }
    return true;
}

// The cells in which two boards differ, for a failure message.
inline std::string diferencias(const tablero& a, const tablero& b) {
    std::string resultado;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const estructura &ca = a.m[i][j], &cb = b.m[i][j];
            if (ca.x == cb.x && ca.y == cb.y && ca.color == cb.color) continue;
            resultado += " [" + std::to_string(i) + "][" + std::to_string(j) + "] " +
                         std::to_string(ca.color) + "/" + std::to_string(cb.color);
        }
    }
    return resultado;
}

inline bool misma_geometria(const tablero& a, const tablero& b) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            if (a.m[i][j].x != b.m[i][j].x || a.m[i][j].y != b.m[i][j].y) return false;
        }
    }
    return true;
}

using marcas = std::array<std::array<bool, FILAS>, COLUMNAS>;

// The 4-connected cells of the colour of [i][j]; none for an empty cell.
inline marcas grupo(const tablero& t, int i, int j) {
    marcas en_grupo{};
    const std::int16_t c = t.color(i, j);
    if (c == 0) return en_grupo;
    std::queue<std::pair<int, int>> pendientes;
    en_grupo[i][j] = true;
    pendientes.push({i, j});
    constexpr int pasos[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!pendientes.empty()) {
        const auto [ci, cj] = pendientes.front();
        pendientes.pop();
        for (const auto& paso : pasos) {
            const int vi = ci + paso[0], vj = cj + paso[1];
            if (vi < 0 || vi >= COLUMNAS || vj < 0 || vj >= FILAS) continue;
            if (en_grupo[vi][vj] || t.color(vi, vj) != c) continue;
            en_grupo[vi][vj] = true;
            pendientes.push({vi, vj});
        }
    }
    return en_grupo;
}

inline int tamano(const marcas& m) {
    int n = 0;
    for (const auto& columna : m) {
        for (bool b : columna)
            n += b;
    }
    return n;
}

// The model keeps to the palette's indices, 0 to 15, and allocates nothing,
// so that it stays quick under the sanitizers.
constexpr int COLORES_DE_PALETA = 16;
using cuenta_t = std::array<int, COLORES_DE_PALETA>;

inline cuenta_t cuenta_colores(const tablero& t) {
    cuenta_t cuenta{};
    for (const auto& columna : t.m) {
        for (const estructura& c : columna) {
            if (c.color != 0) ++cuenta[c.color];
        }
    }
    return cuenta;
}

// The colours of a column from the bottom up, empty cells left out.
struct colores {
    std::array<std::int16_t, FILAS> de_abajo_arriba{};
    int n = 0;

    bool vacia() const { return n == 0; }
    bool operator==(const colores&) const = default;
};

inline colores colores_de_columna(const tablero& t, int i) {
    colores resultado;
    for (int j = FILAS - 1; j >= 0; --j) {
        if (t.color(i, j) != 0) resultado.de_abajo_arriba[resultado.n++] = t.color(i, j);
    }
    return resultado;
}

// The columns that hold cells, from column 0 rightwards.
struct columnas {
    std::array<colores, COLUMNAS> con_casillas{};
    int n = 0;

    bool operator==(const columnas&) const = default;
};

inline columnas columnas_con_casillas(const tablero& t) {
    columnas resultado;
    for (int i = 0; i < COLUMNAS; ++i) {
        const colores c = colores_de_columna(t, i);
        if (!c.vacia()) resultado.con_casillas[resultado.n++] = c;
    }
    return resultado;
}

// Empty cells that still have a coloured cell somewhere above them.
inline int huecos_bajo_casillas(const tablero& t) {
    int huecos = 0;
    for (int i = 0; i < COLUMNAS; ++i) {
        bool casilla_encima = false;
        for (int j = 0; j < FILAS; ++j) {
            if (t.color(i, j) != 0) {
                casilla_encima = true;
            } else if (casilla_encima) {
                ++huecos;
            }
        }
    }
    return huecos;
}

inline bool columna_vacia(const tablero& t, int i) {
    for (int j = 0; j < FILAS; ++j) {
        if (t.color(i, j) != 0) return false;
    }
    return true;
}

// Empty columns that still have a column with cells to their right.
inline int columnas_vacias_antes_de_casillas(const tablero& t) {
    int vacias = 0, resultado = 0;
    for (int i = 0; i < COLUMNAS; ++i) {
        if (columna_vacia(t, i)) {
            ++vacias;
        } else {
            resultado = vacias;
        }
    }
    return resultado;
}

inline bool asentado(const tablero& t) {
    return huecos_bajo_casillas(t) == 0 && columnas_vacias_antes_de_casillas(t) == 0;
}

inline std::string en(int i, int j) {
    return "[" + std::to_string(i) + "][" + std::to_string(j) + "]";
}

// A click on [i][j]: empties exactly its group when it has two or more cells.
inline std::string comprueba_clic(tablero& t, int i, int j) {
    const tablero antes = t;
    const marcas g = grupo(antes, i, j);
    const int n = tamano(g);
    const std::int16_t r = elimina_casillas(static_cast<std::int16_t>(i),
                                            static_cast<std::int16_t>(j), t.casilla(i, j));
    tablero esperado = antes;
    if (n >= 2) {
        for (int ci = 0; ci < COLUMNAS; ++ci) {
            for (int cj = 0; cj < FILAS; ++cj) {
                if (g[ci][cj]) esperado.m[ci][cj].color = 0;
            }
        }
    }
    const auto clic = [&] {
        return "click on " + en(i, j) + " (group of " + std::to_string(n) + ")";
    };
    if (r != (n >= 2 ? 1 : 0)) return clic() + ": result " + std::to_string(r);
    if (!iguales(t, esperado)) {
        return clic() + ": cells wrong (found/expected):" + diferencias(t, esperado);
    }
    return "";
}

// A bomb on [i][j]: empties that cell alone.
inline std::string comprueba_bomba(tablero& t, int i, int j) {
    tablero esperado = t;
    const bool llena = esperado.m[i][j].color != 0;
    esperado.m[i][j].color = 0;
    const std::int16_t r = elimina_con_bomba(t.casilla(i, j));
    if (r != (llena ? 1 : 0)) return "bomb on " + en(i, j) + ": result " + std::to_string(r);
    if (!iguales(t, esperado)) return "bomb on " + en(i, j) + ": more than its cell changed";
    return "";
}

// A falling step keeps every column's colours in order (and so the number of
// cells of each colour) and closes at least one hole when there is one.
inline std::string comprueba_filas(tablero& t, std::int16_t& r) {
    const tablero antes = t;
    r = ajusta_filas(t.p());
    const std::string paso = "falling step";
    if (!misma_geometria(antes, t)) return paso + ": x or y changed";
    for (int i = 0; i < COLUMNAS; ++i) {
        if (colores_de_columna(antes, i) != colores_de_columna(t, i)) {
            return paso + ": the colours of column " + std::to_string(i) + " changed";
        }
    }
    const bool cambio = !iguales(antes, t);
    if (r != (cambio ? 1 : 0)) return paso + ": result " + std::to_string(r);
    const int huecos_antes = huecos_bajo_casillas(antes);
    if ((huecos_antes > 0) != cambio) return paso + ": moved on a board packed downwards";
    if (cambio && huecos_bajo_casillas(t) >= huecos_antes) return paso + ": closed no hole";
    return "";
}

// A closing step, on a board in which nothing fell: keeps the columns with
// cells and their order, leaves them packed, and closes at least one gap.
inline std::string comprueba_columnas(tablero& t, std::int16_t& r) {
    const tablero antes = t;
    r = ajusta_columnas(t.p());
    const std::string paso = "closing step";
    if (!misma_geometria(antes, t)) return paso + ": x or y changed";
    if (columnas_con_casillas(antes) != columnas_con_casillas(t)) {
        return paso + ": the columns with cells or their order changed";
    }
    if (huecos_bajo_casillas(t) != 0) return paso + ": left a cell floating";
    const bool cambio = !iguales(antes, t);
    if (r != (cambio ? 1 : 0)) return paso + ": result " + std::to_string(r);
    const int vacias_antes = columnas_vacias_antes_de_casillas(antes);
    if ((vacias_antes > 0) != cambio) return paso + ": moved on a board packed leftwards";
    if (cambio && columnas_vacias_antes_de_casillas(t) >= vacias_antes) {
        return paso + ": closed no empty column";
    }
    return "";
}

// One pass of the play loop: a falling step, and a closing step only when
// nothing fell. `movio` tells whether either step moved anything.
inline std::string comprueba_pasada(tablero& t, bool& movio) {
    std::int16_t r = 0;
    std::string fallo = comprueba_filas(t, r);
    if (fallo.empty() && r == 0) fallo = comprueba_columnas(t, r);
    movio = r != 0;
    return fallo;
}

// At most 14 falling steps, as a column has at most 14 holes under its cells,
// then at most 24 closing steps, and one last pass that finds nothing to do.
constexpr int PASADAS_PARA_ASENTAR = (FILAS - 1) + (COLUMNAS - 1) + 1;

// Passes until nothing moves; the board must end packed within the bound.
inline std::string comprueba_asentamiento(tablero& t) {
    for (int pasada = 0; pasada < PASADAS_PARA_ASENTAR; ++pasada) {
        bool movio = false;
        std::string fallo = comprueba_pasada(t, movio);
        if (!fallo.empty()) return fallo;
        if (!movio) return asentado(t) ? "" : "settling stopped on a board not packed";
    }
    return "settling takes more than " + std::to_string(PASADAS_PARA_ASENTAR) + " passes";
}

} // namespace modelo
