// The shapes as a small screen shows them: the board scaled by the sharp
// scaler to cells of 12 pixels, as a phone upright shows it. Two colours
// that look alike must keep shapes that a player can still tell apart
// there, where the thin strokes of a shape blur.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plataforma/escalado.h"
#include "plataforma/formas.h"
#include "programa/geometria.h"

namespace {

using plataforma::ALTO;
using plataforma::ANCHO;
using plataforma::Pixeles;

constexpr std::uint8_t ROJO = 4;
constexpr std::uint8_t MAGENTA = 5;

// A board whose cells are all of one colour, shapes on, scaled so that a
// cell is `lado` pixels: whether each pixel of cell (0, 0) is nearer the
// ink than the cell's colour.
std::vector<bool> tinta_a_escala(std::uint8_t color, int lado) {
    const plataforma::Tablero t = programa::tablero_del_juego();
    Pixeles juego{};
    for (int i = 0; i < t.columnas; ++i) {
        for (int j = 0; j < t.filas; ++j) {
            for (int y = 1; y < t.lado; ++y) {
                for (int x = 1; x < t.lado; ++x) {
                    const int px = t.origen.x + t.lado * i + x, py = t.origen.y + t.lado * j + y;
                    juego[static_cast<std::size_t>(py) * ANCHO + static_cast<std::size_t>(px)] =
                        color;
                }
            }
        }
    }
    Pixeles vista{};
    plataforma::pon_formas(juego, t, vista);

    // The scale is a whole number of pixels a cell; the board's origin
    // falls on a whole pixel too.
    const plataforma::Tamano tamano{ANCHO * lado / t.lado, ALTO * lado / t.lado};
    std::array<std::uint32_t, 16> colores{};
    for (std::size_t k = 0; k < colores.size(); ++k)
        colores[k] = plataforma::PALETA[k];
    std::vector<std::uint32_t> escalada(static_cast<std::size_t>(tamano.ancho) * tamano.alto);
    plataforma::escala_nitida(vista, colores, tamano, {0, 0, tamano.ancho, tamano.alto},
                              escalada.data(), tamano.ancho);

    // Red and magenta have no green, and the ink on both is white: the
    // green channel is how much of a pixel the ink covers.
    EXPECT_EQ(plataforma::tinta_para(color), 15);
    const int x0 = t.origen.x * lado / t.lado, y0 = t.origen.y * lado / t.lado;
    std::vector<bool> tinta;
    for (int y = y0; y < y0 + lado; ++y) {
        for (int x = x0; x < x0 + lado; ++x) {
            const std::uint32_t p =
                escalada[static_cast<std::size_t>(y) * tamano.ancho + static_cast<std::size_t>(x)];
            tinta.push_back(((p >> 8) & 0xFF) >= 0x80);
        }
    }
    return tinta;
}

std::string dibujo(const std::vector<bool>& tinta, int lado) {
    std::string s;
    for (std::size_t k = 0; k < tinta.size(); ++k)
        s += std::string(tinta[k] ? "X" : ".") + ((k + 1) % lado ? "" : "\n");
    return s;
}

TEST(FormasPequenas, DosColoresParecidosSeDistinguenEnCasillasDeDoce) {
    struct Caso {
        std::uint8_t uno, otro;
        int lado;
        double distintos; // of the cell's pixels, at least
    };
    const Caso casos[] = {{ROJO, MAGENTA, 12, 0.25}};
    for (const Caso& c : casos) {
        const auto a = tinta_a_escala(c.uno, c.lado);
        const auto b = tinta_a_escala(c.otro, c.lado);
        ASSERT_EQ(a.size(), b.size());
        int difieren = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            difieren += a[k] != b[k];
        EXPECT_GE(difieren, c.distintos * static_cast<double>(a.size()))
            << int{c.uno} << " and " << int{c.otro} << " at " << c.lado << " pixels a cell:\n"
            << dibujo(a, c.lado) << "\n"
            << dibujo(b, c.lado);
    }
}

} // namespace
