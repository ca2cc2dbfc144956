// Dealing, the win test and the painting of the board.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "pantalla_de_prueba.h"

using namespace prueba;

namespace {

constexpr int CASILLAS = COLUMNAS * FILAS;
// The values rand can give run from 0 to 32767, so a loop below this bound meets them all and
// counts are exact, with no sampling.
constexpr int AZAR_VALORES = 32768;

// A board whose every field holds a value no deal writes.
struct Tablero {
    matriz_t m;
    Tablero() {
        for (auto& columna : m)
            for (auto& casilla : columna)
                casilla = {-1, -1, -1};
    }
    // The game takes a board as a pointer to its first cell and walks it flat, column after
    // column: [i][j] lies at FILAS * i + j, so [1][0] comes straight after [0][14].
    estructura* p() { return &m[0][0]; }
    const estructura* p() const { return &m[0][0]; }
};

// Coordinates are left out, so two deals compare by their colours alone, in storage order.
std::vector<std::int16_t> colores(const Tablero& t) {
    std::vector<std::int16_t> c;
    for (const auto& columna : t.m)
        for (const auto& casilla : columna)
            c.push_back(casilla.color);
    return c;
}

// The clock is installed anew before dealing, so two calls with the same start share a seed and
// differ only through the level.
std::vector<std::int16_t> reparte(std::int16_t nivel, std::int64_t inicio_s = UN_MARTES) {
    instala(inicio_s);
    Tablero t;
    inicializa_casillas(nivel, t.p());
    return colores(t);
}

// Moves the virtual clock forward without the game polling.
void deja_pasar(plataforma::MaquinaVirtual& m, std::int64_t us) {
    m.concede(us);
    // The wait takes an absolute time, hence now plus us.
    m.espera(m.ahora_us() + us);
}

} // namespace

// The scaling over every value rand can give: how many r land on each c.
TEST(Reparto, CadaValorRecibeLasRQueLeDaElEscalado) {
    struct Caso {
        std::int16_t rango;
        std::vector<int> por_valor;
    };
    // The counts are those of r * rango / 32768 cut to an integer. With range 10, c = 4 takes r
    // from 13108 to 16383, which is 3276 values, while c = 0 takes 0 to 3276, which is 3277. A
    // remainder r % 10 would instead leave the two short counts at 8 and 9, so the table tells the
    // two methods apart.
    const std::vector<Caso> casos = {
        {16, std::vector<int>(16, 2048)},
        {10, {3277, 3277, 3277, 3277, 3276, 3277, 3277, 3277, 3277, 3276}},
        {4, {8192, 8192, 8192, 8192}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rango);
        std::vector<int> cuenta(caso.por_valor.size(), 0);
        for (std::int32_t r = 0; r < AZAR_VALORES; ++r) {
            const std::int16_t c = valor_de_azar(r, caso.rango);
            // These must stop the test, not just report: c is the index into cuenta below, and a
            // value out of range would write outside the vector.
            ASSERT_GE(c, 0);
            ASSERT_LT(c, caso.rango) << "r = " << r;
            ++cuenta[static_cast<std::size_t>(c)];
        }
        EXPECT_EQ(cuenta, caso.por_valor);
    }
}

TEST(Reparto, LosValoresVanACincoColores) {
    // The position is c. A smaller range cuts the table short: range 10 reaches 14 through c = 9
    // alone and never 4, and range 4 reaches 5 through c = 3 alone.
    const std::array<std::int16_t, 16> color = {1, 1, 1, 5, 5, 5, 2, 2, 2, 14, 14, 14, 4, 4, 4, 4};
    for (std::int16_t c = 0; c < 16; ++c)
        EXPECT_EQ(color_de_valor(c), color[c]) << "c = " << c;
}

// Level, range and the colours dealt, over every value of r. Any level but
// 2 and 3 deals like level 1.
TEST(Reparto, CadaNivelDaSusColores) {
    struct Caso {
        std::int16_t nivel;
        std::int16_t rango;
        std::map<std::int16_t, int> por_color;
    };
    // With range 16 each c takes 2048 values of r, so three of them make 6144 and the four that
    // give colour 4 make 8192.
    const std::map<std::int16_t, int> nivel_1 = {
        {1, 6144}, {5, 6144}, {2, 6144}, {14, 6144}, {4, 8192}};
    // Level 2 adds up the uneven counts of range 10: colour 5 comes from c = 3, 4 and 5, so 3277 +
    // 3276 + 3277 = 9830, one less than colours 1 and 2.
    const std::vector<Caso> casos = {
        {1, 16, nivel_1},
        {2, 10, {{1, 9831}, {5, 9830}, {2, 9831}, {14, 3276}}},
        {3, 4, {{1, 24576}, {5, 8192}}},
        {0, 16, nivel_1},
        {4, 16, nivel_1},
        {-1, 16, nivel_1},
        {-32768, 16, nivel_1},
        {32767, 16, nivel_1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nivel);
        const std::int16_t rango = rango_de_nivel(caso.nivel);
        EXPECT_EQ(rango, caso.rango);
        std::map<std::int16_t, int> cuenta;
        for (std::int32_t r = 0; r < AZAR_VALORES; ++r)
            ++cuenta[color_de_valor(valor_de_azar(r, rango))];
        // Comparing whole maps also fails on a colour that the level should not deal, since it
        // would add a key.
        EXPECT_EQ(cuenta, caso.por_color);
    }
}

TEST(Reparto, UnTableroDeNivel1EstaLlenoYEnSuSitio) {
    instala();
    Tablero t;
    inicializa_casillas(1, t.p());
    const std::set<std::int16_t> permitidos = {1, 2, 4, 5, 14};
    std::set<std::int16_t> vistos;
    // Walked as the game walks it: +1 is the cell below, +15 the one to the
    // right.
    const estructura* p = t.p();
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j < FILAS; ++j) {
            const estructura& c = p[FILAS * i + j];
            EXPECT_EQ(c.x, 100 + 20 * i) << i << "," << j;
            EXPECT_EQ(c.y, 100 + 20 * j) << i << "," << j;
            EXPECT_TRUE(permitidos.count(c.color)) << i << "," << j << ": " << c.color;
            vistos.insert(c.color);
        }
    // The rarest colours have 3 chances in 16 at each cell, so a fair deal of this size
    // practically cannot miss one.
    EXPECT_EQ(vistos, permitidos) << "375 cells drawn evenly show all five colours";
    EXPECT_EQ(t.m[0][0].x, 100);
    EXPECT_EQ(t.m[0][0].y, 100);
    EXPECT_EQ(t.m[24][14].x, 580);
    EXPECT_EQ(t.m[24][14].y, 380);
}

TEST(Reparto, LosOtrosNivelesDanTablerosDeSusColores) {
    const std::vector<std::pair<std::int16_t, std::set<std::int16_t>>> casos = {{2, {1, 2, 5, 14}},
                                                                                {3, {1, 5}}};
    for (const auto& [nivel, permitidos] : casos) {
        for (std::int16_t c : reparte(nivel))
            EXPECT_TRUE(permitidos.count(c)) << "nivel " << nivel << ": " << c;
    }
    // Same start, same seed: the boards must match cell by cell, not merely share a palette.
    for (std::int16_t nivel : {0, 4, -1})
        EXPECT_EQ(reparte(nivel), reparte(1)) << nivel;
}

// The seed is the low 16 bits of the calendar time in seconds.
TEST(Reparto, LaSemillaEsElSegundoDelCalendario) {
    auto& m = instala(UN_MARTES);
    Tablero primero, mismo_segundo, siguiente_segundo;
    inicializa_casillas(1, primero.p());
    // Still inside the second of the first deal; the next millisecond crosses into the following
    // one.
    deja_pasar(m, 999'000);
    inicializa_casillas(1, mismo_segundo.p());
    deja_pasar(m, 1'000);
    inicializa_casillas(1, siguiente_segundo.p());

    EXPECT_EQ(colores(mismo_segundo), colores(primero));
    EXPECT_NE(colores(siguiente_segundo), colores(primero));
    // 65536 is 2 to the 16th, so the low 16 bits, and with them the deal, come round again.
    EXPECT_EQ(reparte(1, UN_MARTES + 65536), colores(primero));
    EXPECT_EQ(reparte(1, UN_MARTES + 1), colores(siguiente_segundo));
}

TEST(HaGanado, SoloCuandoNoQuedaNingunaCasilla) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, int>> llenas;
        std::int16_t esperado;
    };
    // The single cells left are the four corners, at 0, 14, 360 and 374 in storage, so a scan that
    // starts late or stops early gives a false win.
    const std::vector<Caso> casos = {
        {"vacio", {}, 1},
        {"solo la ultima", {{24, 14}}, 0},
        {"solo la primera", {{0, 0}}, 0},
        {"solo abajo a la izquierda", {{0, 14}}, 0},
        {"solo arriba a la derecha", {{24, 0}}, 0},
    };
    for (const Caso& caso : casos) {
        Tablero t;
        for (auto& columna : t.m)
            for (auto& casilla : columna)
                casilla.color = 0;
        for (auto [i, j] : caso.llenas)
            t.m[i][j].color = 4;
        EXPECT_EQ(ha_ganado(t.p()), caso.esperado) << caso.nombre;
    }
    instala();
    Tablero repartido;
    inicializa_casillas(1, repartido.p());
    EXPECT_EQ(ha_ganado(repartido.p()), 0);
}

namespace {

// The board as painted: dark grey grid lines every 20 pixels from 100 to 600
// and 100 to 400, each interior in its cell's colour; nothing else touched.
Pixeles tablero_pintado(Pixeles antes, const Tablero& t) {
    // Neighbours share their grid lines: the right edge of one cell, x + 20, is the left edge of
    // the next. Fills stay between x + 1 and x + 19, so the order of the cells does not matter.
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j < FILAS; ++j) {
            const int x = 100 + 20 * i, y = 100 + 20 * j;
            rellena(antes, x + 1, y + 1, x + 19, y + 19,
                    static_cast<std::uint8_t>(t.m[i][j].color));
            contorno(antes, x, y, x + 20, y + 20, 8);
        }
    return antes;
}

} // namespace

TEST(PintaCasillas, RepintaCadaCasillaSobreLoQueHubiera) {
    abre_pantalla();
    Tablero vacio;
    // The coordinates are those a deal writes, so this board differs from a dealt one in colour
    // alone.
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j < FILAS; ++j)
            vacio.m[i][j] = {static_cast<std::int16_t>(100 + 20 * i),
                             static_cast<std::int16_t>(100 + 20 * j), 0};
    Tablero repartido;
    inicializa_casillas(1, repartido.p());
    Tablero mermado = repartido;
    // Column i loses its top i % 15 + 1 cells: column 0 loses one, column 14 all fifteen, column
    // 24 ten. The last cell therefore stays filled, and is then set to a known colour.
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j <= i % FILAS; ++j)
            mermado.m[i][j].color = 0;
    mermado.m[24][14].color = 14;

    // Each painting goes over what the one before left.
    pantalla() = mosaico();
    struct Paso {
        const char* nombre;
        const Tablero* tablero;
    };
    // The empty board comes back at the end because cells that held a colour must be painted over
    // with 0, not skipped.
    for (const Paso& paso :
         {Paso{"vacio sobre un mosaico", &vacio}, Paso{"repartido sobre el vacio", &repartido},
          Paso{"mermado sobre el repartido", &mermado}, Paso{"vacio sobre el mermado", &vacio}}) {
        // Worked out before painting, from the screen as it stands, so that a stray pixel outside
        // the board shows as a difference.
        const Pixeles esperado = tablero_pintado(pantalla(), *paso.tablero);
        // No line of the expected board is 15 and no interior is 8, so a painter that relied on
        // the pen or fill left by its caller would show.
        plataforma::setcolor(15);
        plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, 8);
        pinta_casillas(paso.tablero->p());
        EXPECT_TRUE(iguales(pantalla(), esperado)) << paso.nombre;
    }
}
