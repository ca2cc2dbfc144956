// The shapes on the cells, as the runner's pictures show them to a player
// who has them on, against the same game without them; and the board's
// geometry that the view and the keyboard pointer are given, against the
// game's own picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apoyo_partida.h"
#include "plataforma/formas.h"
#include "plataforma/virtual/png.h"
#include "programa/geometria.h"

namespace {

namespace fs = std::filesystem;
using plataforma::ALTO;
using plataforma::ANCHO;
using plataforma::Pixeles;

constexpr std::uint8_t GRIS_OSCURO = 8;
constexpr std::uint8_t VERDE = 2;

std::uint8_t en(const Pixeles& p, int x, int y) {
    return p[static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x)];
}

// The set-up screen and the board a few moves in, with and without shapes;
// and the checksums of every picture presented, which the trace gives.
struct Partida {
    Pixeles inicio{}, jugada{};
    std::vector<std::uint64_t> sumas;
};

Partida juega(bool formas) {
    const fs::path carpeta = fs::temp_directory_path() / ("formas." + std::to_string(::getpid()));
    fs::create_directories(carpeta);
    const std::string inicio = (carpeta / "inicio.png").string();
    const std::string jugada = (carpeta / "jugada.png").string();
    std::string guion = formas ? "formas\n" : "";
    guion += "inicio 1798243200\nespera 0.5\ntecla S\nespera 1\ncaptura " + inicio +
             "\nclic 250 270\nespera 3\nclic 490 270\nespera 3\nclic 370 110\nespera 3\n"
             "captura " +
             jugada + "\ncodigo 27\nespera 0.5\n";
    auto analizado = plataforma::analiza_guion(guion);
    analizado.configuracion.tablero = programa::tablero_del_juego();
    Partida p;
    plataforma::ejecuta_guion(analizado, principal, false, [&](plataforma::MaquinaVirtual& m) {
        m.pon_observador([&](const Pixeles& pixeles, bool) {
            p.sumas.push_back(plataforma::suma_de_pixeles(pixeles));
        });
    });
    p.inicio = plataforma::carga_png(inicio).value_or(Pixeles{});
    p.jugada = plataforma::carga_png(jugada).value_or(Pixeles{});
    fs::remove_all(carpeta);
    return p;
}

class Formas : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sin_ = new Partida(juega(false));
        con_ = new Partida(juega(true));
    }
    static void TearDownTestSuite() {
        delete sin_;
        delete con_;
    }
    static Partida* sin_;
    static Partida* con_;
};
Partida* Formas::sin_ = nullptr;
Partida* Formas::con_ = nullptr;

// What the shapes did to one picture, cell by cell.
void comprueba(const Pixeles& sin, const Pixeles& con, const char* cual) {
    SCOPED_TRACE(cual);
    const plataforma::Tablero t = programa::tablero_del_juego();
    const int m = plataforma::MARGEN_DE_CASILLA;
    // The ink pixels of each colour's cells, as offsets in the cell.
    std::map<std::uint8_t, std::set<std::pair<int, int>>> forma_de;
    std::vector<bool> dentro(static_cast<std::size_t>(ANCHO) * ALTO, false);
    int casillas = 0;
    for (int i = 0; i < t.columnas; ++i) {
        for (int j = 0; j < t.filas; ++j) {
            const int x0 = t.origen.x + t.lado * i, y0 = t.origen.y + t.lado * j;
            for (int y = y0 + m; y <= y0 + t.lado - m; ++y)
                for (int x = x0 + m; x <= x0 + t.lado - m; ++x)
                    dentro[static_cast<std::size_t>(y) * ANCHO + x] = true;
            const std::uint8_t color = en(sin, x0 + m, y0 + m);
            const bool de_color =
                std::find(t.colores.begin(), t.colores.end(), color) != t.colores.end();
            std::set<std::pair<int, int>> tinta;
            int xmin = 99, xmax = -1, ymin = 99, ymax = -1;
            for (int y = y0 + m; y <= y0 + t.lado - m; ++y) {
                for (int x = x0 + m; x <= x0 + t.lado - m; ++x) {
                    if (en(con, x, y) == en(sin, x, y)) continue;
                    // Only ink changes.
                    ASSERT_EQ(en(con, x, y), plataforma::tinta_para(color)) << x << "," << y;
                    tinta.insert({x - x0, y - y0});
                    xmin = std::min(xmin, x - x0), xmax = std::max(xmax, x - x0);
                    ymin = std::min(ymin, y - y0), ymax = std::max(ymax, y - y0);
                }
            }
            if (!de_color) {
                EXPECT_TRUE(tinta.empty()) << "a shape on an empty cell " << i << "," << j;
                continue;
            }
            ++casillas;
            ASSERT_FALSE(tinta.empty()) << "no shape on cell " << i << "," << j;
            EXPECT_GE(xmax - xmin + 1, 9);
            EXPECT_GE(ymax - ymin + 1, 9);
            const auto [hecha, nueva] = forma_de.emplace(color, tinta);
            EXPECT_TRUE(nueva || hecha->second == tinta)
                << "cell " << i << "," << j << " has another shape than its colour's";
        }
    }
    EXPECT_GT(casillas, 100);
    // The five differ.
    ASSERT_EQ(forma_de.size(), 5u);
    std::set<std::set<std::pair<int, int>>> distintas;
    for (const auto& [color, tinta] : forma_de)
        distintas.insert(tinta);
    EXPECT_EQ(distintas.size(), 5u);
    // Nothing outside the cells' insides: outlines, rings, frame, counter.
    int fuera = 0;
    for (std::size_t k = 0; k < sin.size(); ++k)
        fuera += !dentro[k] && sin[k] != con[k];
    EXPECT_EQ(fuera, 0);
}

TEST_F(Formas, CadaColorLlevaSuFormaYNadaMasCambia) {
    ASSERT_NE(sin_->inicio, Pixeles{});
    comprueba(sin_->inicio, con_->inicio, "set-up screen");
    ASSERT_NE(sin_->jugada, sin_->inicio) << "the moves removed nothing";
    comprueba(sin_->jugada, con_->jugada, "after three moves");
}

TEST_F(Formas, LaTrazaEsLaMismaConYSinFormas) {
    ASSERT_GT(sin_->sumas.size(), 10u);
    EXPECT_EQ(sin_->sumas, con_->sumas);
}

TEST(TintaDeLasFormas, NegroOBlancoConElMayorContrasteYAlMenosTresAUno) {
    struct Caso {
        std::uint8_t color, tinta;
        double contraste;
    };
    const Caso casos[] = {
        {1, 15, 13.29}, {4, 15, 7.75}, {5, 15, 6.38}, {2, 0, 6.75}, {14, 0, 19.69}};
    for (const Caso& c : casos) {
        EXPECT_EQ(plataforma::tinta_para(c.color), c.tinta) << int{c.color};
        EXPECT_NEAR(plataforma::contraste(c.color, c.tinta), c.contraste, 0.01) << int{c.color};
        EXPECT_GE(plataforma::contraste(c.color, c.tinta), 3.0);
    }
}

// The geometry handed to the platform, read off the game's own set-up
// screen: the dark grey lines of every cell, and the counter box's green
// outline.
TEST_F(Formas, LaGeometriaEsLaDelJuego) {
    const Pixeles& p = sin_->inicio;
    const plataforma::Tablero t = programa::tablero_del_juego();
    const int ancho = t.lado * t.columnas, alto = t.lado * t.filas;
    for (int k = 0; k <= t.columnas; ++k) {
        for (int y = t.origen.y; y <= t.origen.y + alto; ++y)
            ASSERT_EQ(en(p, t.origen.x + t.lado * k, y), GRIS_OSCURO) << "column line " << k;
    }
    for (int k = 0; k <= t.filas; ++k) {
        for (int x = t.origen.x; x <= t.origen.x + ancho; ++x)
            ASSERT_EQ(en(p, x, t.origen.y + t.lado * k), GRIS_OSCURO) << "row line " << k;
    }
    // Nothing grey just outside: the board ends there.
    EXPECT_NE(en(p, t.origen.x - 1, t.origen.y + 10), GRIS_OSCURO);
    EXPECT_NE(en(p, t.origen.x + ancho + 1, t.origen.y + 10), GRIS_OSCURO);
    EXPECT_NE(en(p, t.origen.x + 10, t.origen.y + alto + 1), GRIS_OSCURO);
    const plataforma::Rectangulo& c = t.contador;
    for (int x = c.x; x < c.x + c.ancho; ++x) {
        ASSERT_EQ(en(p, x, c.y), VERDE) << x;
        ASSERT_EQ(en(p, x, c.y + c.alto - 1), VERDE) << x;
    }
    for (int y = c.y; y < c.y + c.alto; ++y) {
        ASSERT_EQ(en(p, c.x, y), VERDE) << y;
        ASSERT_EQ(en(p, c.x + c.ancho - 1, y), VERDE) << y;
    }
    EXPECT_NE(en(p, c.x - 1, c.y + 5), VERDE);
    EXPECT_NE(en(p, c.x + c.ancho, c.y + 5), VERDE);
    // The centre of the box, where the keyboard pointer's Up goes.
    EXPECT_EQ(t.centro_del_contador().x, 340);
    EXPECT_EQ(t.centro_del_contador().y, 50);
}

} // namespace
